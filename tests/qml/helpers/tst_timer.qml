import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/helpers/timer.js" as Timer

TestCase {
    id: testCase
    name: "Timer"

    // A document of its own, with a `root` as every presenter has, that
    // starts timers without naming a parent.
    readonly property string ownerSource: "import QtQuick 2.12; import 'qrc:/qml/helpers/timer.js' as Timer;"
        + "Item { id: root; property var fired: [];"
        + " function once(ms) { Timer.setTimeout(function () { fired.push('once'); }, ms); }"
        + " function every(ms) { Timer.setInterval(function () { fired.push('every'); }, ms); } }"

    function test_setTimeout_runs_once() {
        var owner = createTemporaryQmlObject(ownerSource, testCase);
        owner.once(10);
        tryCompare(owner.fired, "length", 1);
        wait(50);
        compare(owner.fired, ["once"]);
    }

    function test_setInterval_repeats() {
        var owner = createTemporaryQmlObject(ownerSource, testCase);
        owner.every(10);
        tryVerify(function () { return owner.fired.length >= 3; });
    }

    function test_timers_without_parent_belong_to_root_and_end_with_it() {
        var owner = createTemporaryQmlObject(ownerSource, testCase);
        var fired = owner.fired;
        owner.once(30);
        owner.every(10);
        owner.destroy();
        wait(80);
        compare(fired, []);
    }

    function test_timers_with_a_parent_end_with_it() {
        var parent = createTemporaryQmlObject("import QtQuick 2.12; Item {}", testCase);
        var fired = [];
        Timer.setInterval(function () { fired.push("every"); }, 10, parent);
        Timer.setTimeout(function () { fired.push("once"); }, 20, parent);
        parent.destroy();
        wait(80);
        compare(fired, []);
    }
}
