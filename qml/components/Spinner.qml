import QtQuick 2.12
import QtQuick.Window 2.12

// A turning image; its user chooses the picture.
//
// It turns in steps, not at every frame the renderer can make: a turn takes
// turnMs in stepsPerTurn steps, so the window redraws 12 times a second for
// it, which still reads as turning. Every spinner takes its angle from the
// same clock and steps on the same instants, so several turning at once cost
// the frames of one.
Image {
    id: spinner

    enum Sizes {
        Default,
        Small
    }

    property int size: Spinner.Sizes.Default

    readonly property int turnMs: 1500
    readonly property int stepsPerTurn: 18
    readonly property real stepMs: turnMs / stepsPerTurn

    // Nothing turns while nobody can see it. An item stays visible when its
    // window hides (in the tray) or is minimised, so the window is asked too.
    readonly property bool isTurning: visible && Window.visibility !== Window.Hidden
                                      && Window.visibility !== Window.Minimized

    function angleAt(ms) {
        // Rounded: a timer that fires a little early still lands on its step.
        return Math.round(ms / stepMs) % stepsPerTurn * (360 / stepsPerTurn);
    }

    function scheduleStep() {
        if (!isTurning) {
            stepTimer.stop();
            return;
        }
        const now = Date.now();
        stepTimer.interval = Math.max(1, Math.ceil((Math.round(now / stepMs) + 1) * stepMs - now));
        stepTimer.restart();
    }

    width: size === Spinner.Sizes.Small ? 14 : 16
    height: width
    sourceSize.width: width
    sourceSize.height: height
    fillMode: Image.PreserveAspectFit
    rotation: angleAt(Date.now())

    onIsTurningChanged: scheduleStep()
    Component.onCompleted: scheduleStep()

    Timer {
        id: stepTimer

        onTriggered: {
            spinner.rotation = spinner.angleAt(Date.now());
            spinner.scheduleStep();
        }
    }
}
