import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/helpers/factory.js" as Factory

TestCase {
    id: testCase
    name: "Factory"

    function test_parseUrl_data() {
        return [
            { tag: "presenter, both placeholders", template: Factory.PRESENTER_URL, placeholder: "screen", value: "Main",
              url: "../screens/Main/MainPresenter.qml" },
            { tag: "shared component", template: Factory.SHARED_COMPONENT_URL, placeholder: "sharedComponent", value: "TourStep",
              url: "../components/TourStep.qml" },
            { tag: "other placeholder untouched", template: Factory.PARTIAL_FRAGMENT_URL, placeholder: "screen", value: "Auth",
              url: "../screens/Auth/partials/%{partial}.qml" },
            { tag: "value with dollar signs", template: "%{a}/%{a}", placeholder: "a", value: "$&$1", url: "$&$1/$&$1" }
        ];
    }

    function test_parseUrl(data) {
        compare(Factory.parseUrl(data.template, data.placeholder, data.value), data.url);
    }

    function test_fragments_resolve_against_the_helpers_directory_data() {
        return [
            { tag: "component fragment", component: Factory.createComponentFragment("DsModalActions"),
              url: "qrc:/qml/components/fragments/DsModalActions.qml" },
            { tag: "empty fragment", component: Factory.createEmptyFragment(),
              url: "qrc:/qml/components/fragments/Empty.qml" },
            { tag: "partial", component: Factory.createPartialFragment("Auth", "FormAlert"),
              url: "qrc:/qml/screens/Auth/partials/FormAlert.qml" }
        ];
    }

    function test_fragments_resolve_against_the_helpers_directory(data) {
        compare(String(data.component.url), data.url);
    }

    function test_createPresenter_builds_a_parentless_presenter() {
        var presenter = Factory.createPresenter("Splash");
        verify(presenter !== null);
        compare(presenter.parent, null);
        verify(String(presenter).indexOf("SplashPresenter") === 0);
        presenter.destroy();
    }

    function test_documents_that_cannot_be_built_give_null() {
        compare(Factory.createPresenter("NoSuchScreen"), null);
        compare(Factory.createSharedComponent("NoSuchComponent", testCase, { x: 1 }), null);
    }
}
