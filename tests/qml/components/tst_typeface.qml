import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/constants/fonts.js" as Fonts

// The four font files of the resource tree all carry the one family that
// every text names, so the weights join one family.
TestCase {
    name: "Typeface"

    Component {
        id: loaderComponent

        FontLoader {}
    }

    function test_font_files_data() {
        return [
            { tag: "regular", file: "pns-regular-webfont.otf" },
            { tag: "medium", file: "pns-medium-webfont.otf" },
            { tag: "semibold", file: "pns-semibold-webfont.otf" },
            { tag: "bold", file: "pns-bold-webfont.otf" }
        ];
    }

    function test_font_files(data) {
        const loader = createTemporaryObject(loaderComponent, this, { source: "qrc:/fonts/" + data.file });
        tryCompare(loader, "status", FontLoader.Ready);
        compare(loader.name, Fonts.PROXIMA_NOVA_SOFT);
    }
}
