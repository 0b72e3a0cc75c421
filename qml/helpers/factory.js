// Builds screens and the pieces that components and screens load on demand.
// Templates are relative to this script's directory (qrc:/qml/helpers); what
// a copy builds lives in the context of the document that imported the copy,
// so it sees that document's ids and, through it, the window's `app`.

var PRESENTER_URL = "../screens/%{screen}/%{screen}Presenter.qml";
var SHARED_COMPONENT_URL = "../components/%{sharedComponent}.qml";
var SHARED_COMPONENT_FRAGMENT_URL = "../components/fragments/%{fragment}.qml";
var PARTIAL_FRAGMENT_URL = "../screens/%{screen}/partials/%{partial}.qml";

function parseUrl(templateUrl, placeholder, value) {
    return templateUrl.split("%{" + placeholder + "}").join(value);
}

function createObject(url, parent, props) {
    var component = Qt.createComponent(url);
    var object = null;
    if (component.status === Component.Ready)
        object = component.createObject(parent || null, props || {});
    else
        console.warn(component.errorString());
    if (!object)
        console.log("Could not create object");
    return object;
}

function createPresenter(screenName) {
    return createObject(parseUrl(PRESENTER_URL, "screen", screenName));
}

function createSharedComponent(componentName, parent, props) {
    return createObject(parseUrl(SHARED_COMPONENT_URL, "sharedComponent", componentName), parent, props);
}

// The fragment operations hand the component to a loader as it is; the
// loader reports a document that fails to load.
function createComponentFragment(fragmentName) {
    return Qt.createComponent(parseUrl(SHARED_COMPONENT_FRAGMENT_URL, "fragment", fragmentName));
}

function createEmptyFragment() {
    return createComponentFragment("Empty");
}

function createPartialFragment(screenName, partialName) {
    var url = parseUrl(PARTIAL_FRAGMENT_URL, "screen", screenName);
    return Qt.createComponent(parseUrl(url, "partial", partialName));
}
