// Asynchronous HTTP requests from the QML engine.

// A lone UTF-16 surrogate (possible in Windows file names) has no UTF-8 form
// and would make encodeURIComponent throw in the middle of a caller's
// handler; it is sent as U+FFFD instead.
var SURROGATES = /[\uD800-\uDBFF][\uDC00-\uDFFF]|[\uD800-\uDFFF]/g;

// Percent-encodes the UTF-8 form of every character outside the unreserved
// set of RFC 3986 (letters, digits, "-", ".", "_", "~").
function encodeValue(value) {
    var text = String(value).replace(SURROGATES, function (match) {
        return match.length === 2 ? match : "\uFFFD";
    });
    return encodeURIComponent(text).replace(/[!'()*]/g, function (c) {
        return "%" + c.charCodeAt(0).toString(16).toUpperCase();
    });
}

// "name=value&..." in the order of the object's keys.
function queryString(query) {
    return Object.keys(query).map(function (name) {
        return name + "=" + encodeValue(query[name]);
    }).join("&");
}

// POSTs options.body (default {}) as JSON to url with options.query appended
// and options.headers added. The returned promise resolves with
// { status, response } (response parsed as JSON when it parses) and rejects
// with the same when the status is 400 or above or no answer came (status 0).
function post(url, options) {
    var opts = options || {};
    var query = queryString(opts.query || {});
    var headers = opts.headers || {};
    var body = opts.body === undefined ? {} : opts.body;
    // The reply may come after the importing document was destroyed. Names
    // that the handler would look up then go through that document's dead
    // context and can crash the engine, so the handler reaches nothing but
    // what it closes over, taken here while the document lives.
    var json = JSON;
    var done = XMLHttpRequest.DONE;

    return new Promise(function (resolve, reject) {
        var xhr = new XMLHttpRequest();
        xhr.onreadystatechange = function () {
            if (xhr.readyState !== done)
                return;
            var response = xhr.responseText;
            try {
                response = json.parse(response);
            } catch (e) {
                // Not JSON: the raw text is the response.
            }
            var result = { status: xhr.status, response: response };
            if (xhr.status === 0 || xhr.status >= 400)
                reject(result);
            else
                resolve(result);
        };
        xhr.open("POST", query ? url + "?" + query : url, true);
        xhr.setRequestHeader("Content-Type", "application/json;charset=UTF-8");
        Object.keys(headers).forEach(function (name) {
            xhr.setRequestHeader(name, headers[name]);
        });
        xhr.send(JSON.stringify(body));
    });
}
