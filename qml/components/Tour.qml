import QtQuick 2.12
import "../helpers/factory.js" as Factory

// Walks the user through a screen, one step at a time. Each move builds the
// next step anew from its record (so its placement is computed again) and
// destroys the one shown before; no step object outlives its turn.
Item {
    id: tour

    // Step records: ref, parent, title, description, chipInfo, position,
    // prevLabel (optional), nextLabel, customWidth (optional).
    property var steps: []
    property Item currentStepComponent: null
    // Index in steps of the step shown; 0 whenever none is.
    property int stepIndex: 0

    // After the first step is shown.
    signal started()
    // After the forward button of the last step.
    signal stepsCompleted()

    visible: false

    // A tour asked to start while a step is shown ends that step first, so
    // that there is never more than one veil.
    function start() {
        finish();
        priv.showStep();
        started();
    }

    function next() {
        stepIndex += 1;
        priv.destroyStep();
        if (priv.hasStep(stepIndex)) {
            priv.showStep();
        } else {
            stepIndex = 0;
            stepsCompleted();
        }
    }

    function prev() {
        stepIndex -= 1;
        priv.destroyStep();
        if (priv.hasStep(stepIndex))
            priv.showStep();
        else
            stepIndex = 0;
    }

    function finish() {
        if (!currentStepComponent)
            return;
        priv.destroyStep();
        stepIndex = 0;
    }

    QtObject {
        id: priv

        // What a step record gives a step at its creation; the step's width
        // is set once the step exists.
        readonly property var stepFields: ["ref", "title", "description", "chipInfo", "position", "prevLabel", "nextLabel"]

        function hasStep(index) {
            return index >= 0 && index < tour.steps.length;
        }

        function showStep() {
            if (!hasStep(tour.stepIndex))
                return;
            const record = tour.steps[tour.stepIndex];
            const props = {};
            for (const field of stepFields) {
                if (record[field] !== undefined)
                    props[field] = record[field];
            }
            const step = Factory.createSharedComponent("TourStep", record.parent, props);
            if (!step)
                return;
            step.customWidth = record.customWidth;
            step.next.connect(tour.next);
            step.prev.connect(tour.prev);
            step.close.connect(tour.finish);
            tour.currentStepComponent = step;
            step.start();
        }

        // A step moved on by its own card has stopped already; one moved on
        // by a direct call has not, and must not leave its target blocked.
        function destroyStep() {
            if (!tour.currentStepComponent)
                return;
            tour.currentStepComponent.stop();
            tour.currentStepComponent.destroy();
            tour.currentStepComponent = null;
        }
    }
}
