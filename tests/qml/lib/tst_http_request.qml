import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/lib/http-request.js" as Req

TestCase {
    name: "HttpRequest"

    property var outcome: null

    function init() {
        HttpServer.clear();
        outcome = null;
    }

    function settle(promise) {
        promise.then(function (result) {
            outcome = { ok: true, result: result };
        }, function (result) {
            outcome = { ok: false, result: result };
        });
        tryVerify(function () { return outcome !== null; });
        return outcome;
    }

    function test_request_carries_query_headers_and_body() {
        settle(Req.post("https://service.example/api/items", {
            query: { b: "2 3", a: "ç" },
            headers: { "X-Trace": "abc" },
            body: { name: "Ana", tags: [1, 2] }
        }));
        var request = HttpServer.requests[0];
        compare(request.target, "/api/items?b=2%203&a=%C3%A7");
        compare(request.headers["Content-Type"], "application/json;charset=UTF-8");
        compare(request.headers["X-Trace"], "abc");
        compare(JSON.parse(request.body), { name: "Ana", tags: [1, 2] });
    }

    function test_without_query_the_address_is_the_url_alone() {
        settle(Req.post("https://service.example/collect"));
        compare(HttpServer.requests[0].target, "/collect");
        compare(HttpServer.requests[0].body, "{}");
    }

    function test_outcome_data() {
        return [
            { tag: "JSON reply", status: 200, body: "{\"ok\":true}", ok: true, response: { ok: true } },
            { tag: "text reply", status: 201, body: "created", ok: true, response: "created" },
            { tag: "last success status", status: 399, body: "", ok: true, response: "" },
            { tag: "client error", status: 400, body: "{\"error\":\"bad\"}", ok: false, response: { error: "bad" } },
            { tag: "server error", status: 503, body: "down", ok: false, response: "down" }
        ];
    }

    function test_outcome(data) {
        HttpServer.respondWith(data.status, data.body);
        var settled = settle(Req.post("https://service.example/collect"));
        compare(settled.ok, data.ok);
        compare(settled.result.status, data.status);
        compare(settled.result.response, data.response);
    }
}
