import QtQuick 2.12
import QtTest 1.12

// Draws the gallery and saves screenshots for a person to look at, in the
// build tree's artifacts directory (ArtifactsDir, set by the runner): the page
// itself, the page with the user menu open and an entry under the pointer,
// and the page under an open modal dialog. The menu and the dialog take the
// keyboard focus, so the focused input shows only on the first.
Gallery {
    id: page

    TestCase {
        name: "Gallery"
        when: windowShown

        function save(fileName) {
            const image = grabImage(page);
            compare([image.width, image.height], [page.width, page.height]);
            image.save(ArtifactsDir + "/" + fileName);
            console.log("screenshot saved as " + ArtifactsDir + "/" + fileName);
        }

        function test_screenshots() {
            compare(page.GraphicsInfo.api, GraphicsInfo.Software, "drawn as the application draws");
            const field = findChild(page.focusedInput, "field");
            mouseClick(field);
            verify(field.activeFocus);
            save("components-gallery.png");

            const list = findChild(page.menu, "list");
            mouseClick(page.menu);
            tryCompare(list, "opened", true);
            tryVerify(() => !isPolishScheduled(list.contentItem), 5000, "entries laid out");
            mouseMove(findChild(page.menu, "entryRepeater").itemAt(3), 40, 20);
            save("components-gallery-menu.png");
            list.close();
            tryCompare(list, "visible", false);

            page.modal.open();
            tryCompare(page.modal, "opened", true);
            save("components-gallery-modal.png");
            page.modal.close();
        }
    }
}
