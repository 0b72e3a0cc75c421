import QtQuick 2.12
import QtQml.Models 2.12

// Base of every screen model: declares the screen's signals and functions and
// owns the services the screen needs.
ObjectModel {
    id: root
}
