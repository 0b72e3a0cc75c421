import QtQuick 2.12
import QtTest 1.12

// Draws the gallery and saves two screenshots in the working directory (the
// test's build directory): the page with the user menu open, and the page
// under an open modal dialog.
Gallery {
    id: page

    TestCase {
        name: "Gallery"
        when: windowShown

        function save(fileName) {
            const image = grabImage(page);
            compare([image.width, image.height], [page.width, page.height]);
            image.save(fileName);
            console.log("screenshot saved as " + fileName);
        }

        function test_screenshots() {
            mouseClick(findChild(page.focusedInput, "field"));
            const list = findChild(page.menu, "list");
            mouseClick(page.menu);
            tryCompare(list, "opened", true);
            tryVerify(() => !isPolishScheduled(list.contentItem), 5000, "entries laid out");
            const logout = findChild(page.menu, "entryRepeater").itemAt(3);
            mouseMove(logout, 40, 20);
            save("components-gallery.png");

            list.close();
            page.modal.open();
            tryCompare(page.modal, "opened", true);
            save("components-gallery-modal.png");
            page.modal.close();
        }
    }
}
