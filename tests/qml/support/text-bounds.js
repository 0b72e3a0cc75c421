// Finds the texts of a window that paint where they cannot be read whole:
// outside their own item, outside the box they are drawn on (the nearest
// ancestor that paints a background; the box itself stays inside the window),
// outside a clipping ancestor or outside the window. Texts inside a list that scrolls may leave the list along the
// direction it scrolls: scrolling brings them into view.
.pragma library

// Layout in fractional pixels rounds; a text this close to an edge is inside.
var TOLERANCE_PX = 1;

function isText(item) {
    return item.elide !== undefined && item.lineCount !== undefined && item.textFormat !== undefined
            && item.contentWidth !== undefined;
}

function isPaintedRectangle(item) {
    return item.border !== undefined && item.radius !== undefined && item.color !== undefined
            && item.color.a > 0;
}

// A popup's or control's background is a child laid under its content, as
// large as its parent.
function hasBackground(item) {
    var kids = item.children || [];
    for (var i = 0; i < kids.length; ++i) {
        var kid = kids[i];
        if (kid.visible && isPaintedRectangle(kid) && Math.abs(kid.x) < TOLERANCE_PX && Math.abs(kid.y) < TOLERANCE_PX
                && Math.abs(kid.width - item.width) < TOLERANCE_PX && Math.abs(kid.height - item.height) < TOLERANCE_PX)
            return true;
    }
    return false;
}

function isFlickable(item) {
    return item.contentItem !== undefined && item.contentY !== undefined && item.contentHeight !== undefined;
}

function isShown(item) {
    for (var it = item; it; it = it.parent) {
        if (!it.visible || it.opacity <= 0)
            return false;
    }
    return true;
}

// Where the text's glyphs are, in its own coordinates.
function paintedRect(text) {
    var w = text.contentWidth;
    var h = text.contentHeight;
    var x = 0;
    if (text.effectiveHorizontalAlignment === 4 /* Text.AlignHCenter */)
        x = (text.width - w) / 2;
    else if (text.effectiveHorizontalAlignment === 2 /* Text.AlignRight */)
        x = text.width - w;
    var y = 0;
    if (text.verticalAlignment === 0x80 /* Text.AlignVCenter */)
        y = (text.height - h) / 2;
    else if (text.verticalAlignment === 0x40 /* Text.AlignBottom */)
        y = text.height - h;
    return { x: x, y: y, width: w, height: h };
}

// The sides of rect (in text's coordinates) that stick out of item's box;
// axes listed in skip are not looked at.
function overflow(text, rect, item, skip) {
    var topLeft = text.mapToItem(item, rect.x, rect.y);
    var sides = [];
    if (!skip.x && topLeft.x < -TOLERANCE_PX)
        sides.push("left by " + Math.round(-topLeft.x));
    if (!skip.x && topLeft.x + rect.width > item.width + TOLERANCE_PX)
        sides.push("right by " + Math.round(topLeft.x + rect.width - item.width));
    if (!skip.y && topLeft.y < -TOLERANCE_PX)
        sides.push("top by " + Math.round(-topLeft.y));
    if (!skip.y && topLeft.y + rect.height > item.height + TOLERANCE_PX)
        sides.push("bottom by " + Math.round(topLeft.y + rect.height - item.height));
    return sides;
}

function describe(item) {
    var name = item.objectName ? item.objectName : String(item).replace(/\(.*$/, "");
    return name;
}

function checkText(text, root, faults) {
    var rect = paintedRect(text);
    var label = "\"" + String(text.text).slice(0, 48) + "\"";
    var report = function (where, sides) {
        if (sides.length > 0)
            faults.push(label + " outside " + where + ": " + sides.join(", "));
    };
    var skip = { x: false, y: false };
    report("its own item", overflow(text, rect, text, skip));
    var boxFound = false;
    for (var it = text.parent; it && it !== root; it = it.parent) {
        if (!boxFound && (isPaintedRectangle(it) || hasBackground(it))) {
            boxFound = true;
            report("its box " + describe(it), overflow(text, rect, it, skip));
            // A box cut by the window's edge cuts its text's frame with it.
            report("the window, with its box " + describe(it),
                   overflow(it, { x: 0, y: 0, width: it.width, height: it.height }, root, skip));
        }
        if (isFlickable(it)) {
            var scroll = { x: it.contentWidth > it.width + TOLERANCE_PX, y: it.contentHeight > it.height + TOLERANCE_PX };
            if (it.clip)
                report("the clipping " + describe(it), overflow(text, rect, it, scroll));
            skip = { x: skip.x || scroll.x, y: skip.y || scroll.y };
        } else if (it.clip) {
            report("the clipping " + describe(it), overflow(text, rect, it, skip));
        }
    }
    report("the window", overflow(text, rect, root, skip));
}

function collect(item, root, faults) {
    if (!item || !item.visible || item.opacity <= 0)
        return;
    if (isText(item) && item.text !== "" && isShown(item))
        checkText(item, root, faults);
    var kids = item.children || [];
    for (var i = 0; i < kids.length; ++i)
        collect(kids[i], root, faults);
}

// Every fault found in window, one line each; empty when all texts fit. The
// window's overlay (popups, tooltips, menus) is walked with its content.
function faultsOf(window) {
    var root = window.contentItem;
    var faults = [];
    var top = root.parent ? root.parent : root;
    var kids = top.children || [];
    for (var i = 0; i < kids.length; ++i)
        collect(kids[i], root, faults);
    return faults;
}
