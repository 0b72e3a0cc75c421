// One-shot and repeating timers that belong to an object and end with it.
// There is deliberately no way to stop one: a screen's timers go when the
// screen is destroyed, which is exactly when they must stop.

function startTimer(cb, interval, repeat, parent) {
    var timer = Qt.createQmlObject("import QtQuick 2.12; Timer {}", parent || root);
    timer.interval = interval;
    timer.repeat = repeat;
    timer.triggered.connect(cb);
    timer.start();
}

// Runs cb once, delayTime ms from now. Without a parent the timer belongs to
// the importing document's `root`.
function setTimeout(cb, delayTime, parent) {
    startTimer(cb, delayTime, false, parent);
}

// Runs cb every intervalTime ms, the first time one full interval from now.
function setInterval(cb, intervalTime, parent) {
    startTimer(cb, intervalTime, true, parent);
}
