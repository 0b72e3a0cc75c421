import QtQuick 2.12

// A turning image; its user chooses the picture.
Image {
    id: spinner

    enum Sizes {
        Default,
        Small
    }

    property int size: Spinner.Sizes.Default

    width: size === Spinner.Sizes.Small ? 14 : 16
    height: width
    sourceSize.width: width
    sourceSize.height: height
    fillMode: Image.PreserveAspectFit

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 1500
        loops: Animation.Infinite
        // Nothing turns while nobody can see it.
        running: spinner.visible
    }
}
