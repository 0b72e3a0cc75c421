// The analytics hits as the recording server received them, read back into
// their parameters. A hit's parameters travel as a query string
// (application/x-www-form-urlencoded), where "+" stands for a space and "%2B"
// for a plus sign.
.pragma library

// The parameters of query, by name, decoded.
function parseQuery(query) {
    var params = {};
    query.split("&").forEach(function (pair) {
        var eq = pair.indexOf("=");
        params[pair.slice(0, eq)] = decodeURIComponent(pair.slice(eq + 1).replace(/\+/g, " "));
    });
    return params;
}

// The hits among requests (the server's records) sent for the client id cid,
// in order of arrival. Each test sends for a client id of its own, so that a
// hit still in flight from an earlier test is never taken for one of it.
function hits(requests, cid) {
    return requests.map(function (request) {
        return parseQuery(request.query);
    }).filter(function (params) {
        return params.cid === cid;
    });
}
