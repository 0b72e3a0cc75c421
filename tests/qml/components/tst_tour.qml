import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/components"
import "qrc:/qml/constants/colors.js" as Colors
import "qrc:/qml/constants/z-axis.js" as Z

// A small screen with the three kinds of tour target (a wrapper whose element
// binds its blocking to the wrapper, a loader whose card can be blocked, a
// plain item without the flag) and a three-step tour over them.
Item {
    id: window

    width: 670
    height: 524

    // What lies beneath a step's veil: it must never see a press during a step.
    Rectangle {
        anchors.fill: parent
        color: Colors.PURE_WHITE

        MouseArea {
            id: screenBeneath

            anchors.fill: parent
        }
    }

    Item {
        id: content

        x: 20
        y: 20
        width: 630
        height: 484

        TourStepWrapper {
            id: wrapped

            x: 40
            y: 40

            DsButton {
                id: wrappedButton

                text: "Detalhes"
                isBlocked: wrapped.isBlocked
            }
        }

        Loader {
            id: loader

            x: 40
            y: 380
            width: 200
            height: 60
            sourceComponent: DsButton {
                text: "Configurar"
            }
        }

        Rectangle {
            id: plain

            x: 450
            y: 150
            width: 100
            height: 40
            color: Colors.GRAYSCALE_500

            MouseArea {
                id: plainPointer

                anchors.fill: parent
            }
        }

        Tour {
            id: tour

            steps: [
                {
                    id: "step1",
                    ref: wrapped,
                    parent: content,
                    title: "Detalhes",
                    description: "Veja os detalhes do processamento.",
                    chipInfo: "01/03",
                    position: { top: wrapped.bottom, topMargin: 16, left: wrapped.left, leftMargin: -8 },
                    nextLabel: "Avançar"
                },
                {
                    id: "step2",
                    ref: loader,
                    parent: content,
                    title: "Configurar",
                    description: "Escolha a pasta.",
                    chipInfo: "02/03",
                    position: { bottom: loader.top, bottomMargin: 8, left: loader.left },
                    prevLabel: "Voltar",
                    nextLabel: "Avançar",
                    customWidth: 300
                },
                {
                    id: "step3",
                    ref: plain,
                    parent: content,
                    title: "Sem controles",
                    description: "Este alvo não tem bloqueio.",
                    chipInfo: "03/03",
                    position: { top: plain.bottom, topMargin: 8, right: plain.right, rightMargin: -8 },
                    prevLabel: "Voltar",
                    nextLabel: "Finalizar"
                }
            ]
        }
    }

    Component {
        id: loneStep

        TourStep {
            title: "Um passo"
            description: "Um passo posto onde o registro manda."
            chipInfo: "01/01"
            nextLabel: "Finalizar"
        }
    }

    SignalSpy {
        id: startedSpy

        target: tour
        signalName: "started"
    }

    SignalSpy {
        id: completedSpy

        target: tour
        signalName: "stepsCompleted"
    }

    SignalSpy {
        id: beneathSpy

        target: screenBeneath
        signalName: "pressed"
    }

    SignalSpy {
        id: plainSpy

        target: plainPointer
        signalName: "pressed"
    }

    SignalSpy {
        id: wrappedButtonSpy

        target: wrappedButton
        signalName: "clicked"
    }

    SignalSpy {
        id: loadedButtonSpy

        target: loader.item
        signalName: "clicked"
    }

    TestCase {
        id: testCase

        name: "Tour"
        when: windowShown

        function init() {
            tour.finish();
            tryCompare(testCase, "stepObjects", 0);
            startedSpy.clear();
            completedSpy.clear();
            beneathSpy.clear();
            plainSpy.clear();
            wrappedButtonSpy.clear();
            loadedButtonSpy.clear();
        }

        // Step objects still alive under the content, whatever their visibility.
        readonly property int stepObjects: {
            let count = 0;
            for (let i = 0; i < content.children.length; ++i) {
                if (content.children[i].objectName === "tourStep")
                    ++count;
            }
            return count;
        }

        function step() { return tour.currentStepComponent; }
        function card() { return findChild(step(), "card"); }
        function nextButton() { return findChild(card(), "nextButton"); }
        function prevButton() { return findChild(card(), "prevAction").item; }
        function closeButton() { return findChild(card(), "closeAction").item; }

        // The one blocking flag of each target, as the step sees it; the plain
        // item has none.
        function blockedFlags() {
            return [wrapped.isBlocked, wrappedButton.isBlocked, loader.item.isBlocked, plain.isBlocked];
        }

        function stackings() {
            return [wrapped.z, loader.z, plain.z];
        }

        function expectStep(index) {
            const expected = [
                { chip: "01/03", blocked: [true, true, false, undefined], z: [Z.ABOVE_OVERLAY, Z.DEFAULT, Z.DEFAULT] },
                { chip: "02/03", blocked: [false, false, true, undefined], z: [Z.DEFAULT, Z.ABOVE_OVERLAY, Z.DEFAULT] },
                { chip: "03/03", blocked: [false, false, false, undefined], z: [Z.DEFAULT, Z.DEFAULT, Z.ABOVE_OVERLAY] }
            ][index];
            compare(tour.stepIndex, index);
            verify(step() !== null);
            verify(step().visible);
            compare(step().parent, content);
            compare(step().z, Z.OVERLAY);
            compare(step().chipInfo, expected.chip);
            compare(blockedFlags(), expected.blocked);
            compare(stackings(), expected.z);
        }

        function expectIdle() {
            compare(tour.stepIndex, 0);
            compare(tour.currentStepComponent, null);
            compare(blockedFlags(), [false, false, false, undefined]);
            compare(stackings(), [Z.DEFAULT, Z.DEFAULT, Z.DEFAULT]);
            tryCompare(testCase, "stepObjects", 0);
        }

        function test_walks_forward_through_every_step_and_completes() {
            tour.start();
            compare(startedSpy.count, 1);
            expectStep(0);
            mouseClick(nextButton());
            expectStep(1);
            mouseClick(nextButton());
            expectStep(2);
            compare(completedSpy.count, 0);
            mouseClick(nextButton());
            compare(completedSpy.count, 1);
            compare(startedSpy.count, 1);
            expectIdle();
        }

        function test_each_move_leaves_exactly_one_step() {
            tour.start();
            mouseClick(nextButton());
            tryCompare(testCase, "stepObjects", 1);
            mouseClick(prevButton());
            tryCompare(testCase, "stepObjects", 1);
        }

        function test_back_builds_the_previous_step_anew() {
            tour.start();
            const first = step();
            const firstY = first.y;
            mouseClick(nextButton());
            mouseClick(prevButton());
            expectStep(0);
            verify(step() !== first, "the first step object was reused");
            compare(step().y, firstY);
            compare(findChild(card(), "prevAction").item.text, undefined, "a back button on the first step");
            compare(completedSpy.count, 0);
            compare(startedSpy.count, 1);
        }

        function test_back_before_the_first_step_shows_nothing() {
            tour.start();
            tour.prev();
            expectIdle();
            compare(completedSpy.count, 0);
        }

        function test_close_then_start_again_begins_at_the_first_step() {
            tour.start();
            mouseClick(nextButton());
            mouseClick(closeButton());
            expectIdle();
            compare(completedSpy.count, 0);
            tour.start();
            expectStep(0);
            compare(startedSpy.count, 2);
        }

        function test_start_while_a_step_is_shown_keeps_one_veil() {
            tour.start();
            mouseClick(nextButton());
            tour.start();
            expectStep(0);
            tryCompare(testCase, "stepObjects", 1);
            compare(startedSpy.count, 2);
        }

        function test_finish_when_idle_does_nothing() {
            tour.finish();
            expectIdle();
        }

        // Each card button stops its own step before the tour hears of it.
        function test_card_buttons_stop_their_step_first_data() {
            return [
                { tag: "next", signalName: "next", button: "next" },
                { tag: "back", signalName: "prev", button: "prev" },
                { tag: "close", signalName: "close", button: "close" }
            ];
        }

        function test_card_buttons_stop_their_step_first(data) {
            tour.start();
            mouseClick(nextButton());
            const shown = step();
            let seen = null;
            shown[data.signalName].connect(function () {
                seen = { visible: shown.visible, blocked: loader.item.isBlocked, z: loader.z };
            });
            const buttons = { next: nextButton, prev: prevButton, close: closeButton };
            mouseClick(buttons[data.button]());
            compare(seen, { visible: false, blocked: false, z: Z.DEFAULT });
        }

        // The veil takes every press outside the card; the lit target is
        // above the veil but blocked, so it does not react either.
        function test_presses_outside_the_card_do_nothing_data() {
            return [
                { tag: "window corner", item: window, x: 2, y: 2 },
                { tag: "plain item under the veil", item: plain, x: 50, y: 20 },
                { tag: "lit target", item: wrappedButton, x: 10, y: 10 },
                { tag: "card body", item: null, x: 100, y: 60 }
            ];
        }

        function test_presses_outside_the_card_do_nothing(data) {
            tour.start();
            mouseClick(data.item || card(), data.x, data.y);
            compare([beneathSpy.count, plainSpy.count, wrappedButtonSpy.count], [0, 0, 0]);
            expectStep(0);
        }

        function test_loaded_target_is_blocked_during_its_step_only() {
            tour.start();
            mouseClick(nextButton());
            mouseClick(loader.item);
            compare(loadedButtonSpy.count, 0);
            mouseClick(closeButton());
            mouseClick(loader.item);
            compare(loadedButtonSpy.count, 1);
        }

        function test_placement_follows_the_record_data() {
            return [
                { tag: "below, left edge outward", index: 0, width: 239,
                  place: () => ({ x: wrapped.x - 8, y: wrapped.y + wrapped.height + 16 }) },
                { tag: "above, left edges aligned, custom width", index: 1, width: 300,
                  place: () => ({ x: loader.x, y: loader.y - 8 - step().height }) },
                { tag: "below, right edge outward", index: 2, width: 239,
                  place: () => ({ x: plain.x + plain.width + 8 - 239, y: plain.y + plain.height + 8 }) }
            ];
        }

        function test_placement_follows_the_record(data) {
            tour.start();
            for (let i = 0; i < data.index; ++i)
                mouseClick(nextButton());
            compare(card().width, data.width);
            compare([step().width, step().height], [card().width, card().height]);
            compare({ x: step().x, y: step().y }, data.place());
        }

        function test_back_button_only_with_a_label_data() {
            return [
                { tag: "first step", index: 0, back: false },
                { tag: "second step", index: 1, back: true }
            ];
        }

        function test_back_button_only_with_a_label(data) {
            tour.start();
            for (let i = 0; i < data.index; ++i)
                mouseClick(nextButton());
            const back = prevButton();
            compare(back.text !== undefined, data.back);
            if (data.back) {
                compare(back.text, "Voltar");
                compare([back.type, back.size], [DsButton.Types.Inline, DsButton.Sizes.Small]);
            }
            compare(closeButton().source, "qrc:/images/material-close.svg");
            compare([nextButton().type, nextButton().size], [DsButton.Types.Default, DsButton.Sizes.Small]);
        }

        // 16 inset; chip 16, gap 16, title, gap 8, text, gap 16, button row; 16.
        function test_card_layout() {
            tour.start();
            const box = card();
            const chip = findChild(box, "chip");
            const title = findChild(box, "titleText");
            const text = findChild(box, "descriptionText");
            const actions = findChild(box, "actions");
            const close = closeButton();
            verify(Qt.colorEqual(box.color, Colors.PURE_WHITE));
            compare(box.radius, 8);
            compare(chip.mapToItem(box, 0, 0), Qt.point(16, 16));
            compare(chip.text, "01/03");
            compare(close.mapToItem(box, close.width, close.height / 2),
                    Qt.point(box.width - 16, 16 + chip.height / 2));
            compare(title.mapToItem(box, 0, 0).y, 16 + chip.height + 16);
            compare(title.width, box.width - 32);
            compare(text.mapToItem(box, 0, 0).y, title.mapToItem(box, 0, 0).y + title.height + 8);
            compare(actions.mapToItem(box, 0, 0).y, text.mapToItem(box, 0, 0).y + text.height + 16);
            compare(box.height, actions.mapToItem(box, 0, 0).y + actions.height + 16);
            const next = nextButton();
            compare(next.mapToItem(box, next.width, 0).x, box.width - 16);
            verify(Qt.colorEqual(title.color, Colors.BRAND_TERTIARY_DEFAULT));
            compare([title.font.pixelSize, title.lineHeight, title.font.bold, title.wrapMode], [20, 24, true, Text.WordWrap]);
            verify(Qt.colorEqual(text.color, Colors.GRAYSCALE_500));
            compare([text.font.pixelSize, text.lineHeight, text.wrapMode], [12, 18, Text.WordWrap]);
            compare(title.text, "Detalhes");
            compare(text.text, "Veja os detalhes do processamento.");
            compare(next.text, "Avançar");
        }

        function test_card_past_an_edge_of_the_window_is_moved_back_inside_data() {
            // The window's edges less the margin the card keeps from them.
            return [
                { tag: "fits: where the record puts it", position: () => ({ top: wrapped.bottom, topMargin: 8, left: wrapped.left }),
                  place: (card) => ({ x: 20 + wrapped.x, y: 20 + wrapped.y + wrapped.height + 8 }) },
                { tag: "fits a pixel from the edge: not moved", position: () => ({ top: plain.bottom, right: content.right, rightMargin: -19 }),
                  place: (card) => ({ x: 670 - 1 - card.width, y: 20 + plain.y + plain.height }) },
                { tag: "past the bottom", position: () => ({ top: loader.bottom, topMargin: 8, left: loader.left }),
                  place: (card) => ({ x: 20 + loader.x, y: 524 - 16 - card.height }) },
                { tag: "past the right", position: () => ({ top: plain.bottom, left: plain.right, leftMargin: 200 }),
                  place: (card) => ({ x: 670 - 16 - card.width, y: 20 + plain.y + plain.height }) },
                { tag: "past the top", position: () => ({ bottom: wrapped.top, left: wrapped.left }),
                  place: (card) => ({ x: 20 + wrapped.x, y: 16 }) }
            ];
        }

        function test_card_past_an_edge_of_the_window_is_moved_back_inside(data) {
            const shown = createTemporaryObject(loneStep, content, { position: data.position() });
            shown.start();
            const card = findChild(shown, "card");
            const at = card.mapToItem(window, 0, 0);
            const expected = data.place(card);
            compare([at.x, at.y], [expected.x, expected.y]);
        }

        function test_wrapper_frames_its_element() {
            compare([wrapped.width, wrapped.height], [wrappedButton.width, wrappedButton.height]);
            const frame = wrapped.tourRef;
            compare([frame.width, frame.height], [wrapped.width + 16, wrapped.height + 16]);
            compare(frame.mapToItem(wrapped, 0, 0), Qt.point(-8, -8));
            verify(Qt.colorEqual(frame.color, Colors.PURE_WHITE));
            compare(frame.radius, 8);
        }

        // The lit target shows a white frame in the dark veil; saved for a
        // person to look at.
        function test_shown_step_screenshot() {
            tour.start();
            const image = grabImage(window);
            image.save(ArtifactsDir + "/tour-step.png");
            const origin = wrapped.mapToItem(window, 0, 0);
            const frame = image.pixel(origin.x - 4, origin.y + wrapped.height / 2);
            const veil = image.pixel(origin.x - 12, origin.y + wrapped.height / 2);
            verify(Qt.colorEqual(frame, Colors.PURE_WHITE), "frame " + frame);
            verify(Qt.colorEqual(veil, Qt.tint(Colors.PURE_WHITE, Colors.MODAL_OVERLAY)), "veil " + veil);
        }
    }
}
