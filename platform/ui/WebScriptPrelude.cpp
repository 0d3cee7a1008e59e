/*
 * Holds the page prelude: one JavaScript function expression that takes a table of native
 * functions and the global object. Calling it builds element wrappers that forward each property
 * and method to the natives by element id, a location object parsed afresh from the host's address
 * on every read, and the document and window globals. It replaces eval and Function with versions
 * that pass text through the loop guard first, and returns the dispatch and load hooks the engine
 * keeps and calls for events.
 */
#include "platform/ui/WebScriptPrelude.h"

namespace platform {

// runPrelude compiles this text as eval code when bytecode is absent or fails to load, and the
// value of that eval is the function itself, which install calls with the natives and the global
// object. The text is not passed through the loop guard, so the prelude's own loops, such as those
// in wrapAll and fire, are not counted, while the handler code it runs is.
const char* WebScriptPrelude::source() {
    // wrap caches one wrapper per element id, so an element always yields the same object and its
    // style persists, while id 0 gives null. Listeners are kept by element id, 'document' and
    // 'window'; fire copies a list first, so a listener added during an event waits for the next.
    // dispatch runs the target's attribute code, built with the saved Function and guarded, then
    // only the target's listeners, answering false when that code returned false or preventDefault
    // was called. In location, a missing path reads as '/', and a lone '?' or '#' as empty.
    return R"JS(
(function (n, global) {
    var OriginalFunction = Function;
    var originalEval = eval;
    var wrappers = {};
    var listeners = {};

    function text(value) { return value === null || value === undefined ? '' : String(value); }

    function Element(id) {
        Object.defineProperty(this, '__velaId', { value: id });
        this.style = {};
    }
    function wrap(id) {
        if (!id) { return null; }
        if (!wrappers[id]) { wrappers[id] = new Element(id); }
        return wrappers[id];
    }
    function wrapAll(ids) {
        var out = [];
        for (var i = 0; i < ids.length; i++) { out.push(wrap(ids[i])); }
        out.item = function (index) { return this[index] || null; };
        return out;
    }
    function accessor(target, name, get, set) {
        Object.defineProperty(target, name, { get: get, set: set || function () {}, enumerable: true, configurable: true });
    }
    function attributeProperty(property, attribute) {
        accessor(Element.prototype, property,
            function () { var v = n.attribute(this.__velaId, attribute); return v === null ? '' : v; },
            function (v) { n.setAttribute(this.__velaId, attribute, text(v)); });
    }
    function addressProperty(property) {
        accessor(Element.prototype, property,
            function () { var v = n.attribute(this.__velaId, property); return v === null ? '' : n.resolve(v); },
            function (v) { n.setAttribute(this.__velaId, property, text(v)); });
    }
    var plain = ['id', 'title', 'name', 'alt', 'type', 'rel', 'target', 'lang', 'value', 'content', 'method'];
    for (var p = 0; p < plain.length; p++) { attributeProperty(plain[p], plain[p]); }
    attributeProperty('className', 'class');
    addressProperty('src');
    addressProperty('href');
    addressProperty('action');

    function addListener(key, type, handler) {
        if (typeof handler !== 'function') { return; }
        listeners[key] = listeners[key] || {};
        listeners[key][type] = listeners[key][type] || [];
        listeners[key][type].push(handler);
    }
    function removeListener(key, type, handler) {
        var list = listeners[key] && listeners[key][type];
        if (!list) { return; }
        for (var i = list.length - 1; i >= 0; i--) { if (list[i] === handler) { list.splice(i, 1); } }
    }
    function makeEvent(type, target) {
        return {
            type: type, target: target, currentTarget: target, defaultPrevented: false,
            preventDefault: function () { this.defaultPrevented = true; },
            stopPropagation: function () {}
        };
    }
    function fire(key, event, thisObject) {
        var list = (listeners[key] && listeners[key][event.type]) || [];
        list = list.slice(0);
        for (var i = 0; i < list.length; i++) { list[i].call(thisObject, event); }
    }

    var E = Element.prototype;
    accessor(E, 'innerHTML', function () { return n.innerHTML(this.__velaId); },
        function (v) { n.setInnerHTML(this.__velaId, text(v)); });
    accessor(E, 'outerHTML', function () { return n.outerHTML(this.__velaId); });
    accessor(E, 'textContent', function () { return n.textContent(this.__velaId); },
        function (v) { n.setTextContent(this.__velaId, text(v)); });
    accessor(E, 'innerText', function () { return n.textContent(this.__velaId); },
        function (v) { n.setTextContent(this.__velaId, text(v)); });
    accessor(E, 'tagName', function () { return n.tagName(this.__velaId).toUpperCase(); });
    accessor(E, 'nodeName', function () { return n.tagName(this.__velaId).toUpperCase(); });
    accessor(E, 'nodeType', function () { return 1; });
    accessor(E, 'parentNode', function () {
        var parent = n.parent(this.__velaId);
        return parent ? wrap(parent) : (this.__velaId === n.documentElement() ? documentObject : null);
    });
    accessor(E, 'children', function () { return wrapAll(n.children(this.__velaId)); });
    accessor(E, 'childNodes', function () { return wrapAll(n.children(this.__velaId)); });
    accessor(E, 'firstChild', function () { return wrap(n.children(this.__velaId)[0]); });
    E.getAttribute = function (name) { return n.attribute(this.__velaId, text(name)); };
    E.hasAttribute = function (name) { return n.attribute(this.__velaId, text(name)) !== null; };
    E.setAttribute = function (name, value) { n.setAttribute(this.__velaId, text(name), text(value)); };
    E.removeAttribute = function (name) { n.removeAttribute(this.__velaId, text(name)); };
    E.getElementsByTagName = function (name) { return wrapAll(n.byTagName(text(name), this.__velaId)); };
    E.getElementsByClassName = function (names) { return wrapAll(n.byClassName(text(names), this.__velaId)); };
    E.addEventListener = function (type, handler) { addListener(this.__velaId, text(type), handler); };
    E.removeEventListener = function (type, handler) { removeListener(this.__velaId, text(type), handler); };

    var location = {};
    function addressParts() {
        var parts = /^([a-z][a-z0-9+.\-]*:)?(?:\/\/([^\/?#:]*)(?::(\d+))?)?([^?#]*)(\?[^#]*)?(#.*)?$/i.exec(n.location());
        return parts || [];
    }
    function navigate(address) { n.navigate(n.resolve(text(address))); }
    accessor(location, 'href', function () { return n.location(); }, navigate);
    accessor(location, 'protocol', function () { return addressParts()[1] || ''; });
    accessor(location, 'hostname', function () { return addressParts()[2] || ''; });
    accessor(location, 'port', function () { return addressParts()[3] || ''; });
    accessor(location, 'host', function () {
        var parts = addressParts();
        return (parts[2] || '') + (parts[3] ? ':' + parts[3] : '');
    });
    accessor(location, 'pathname', function () { return addressParts()[4] || '/'; });
    accessor(location, 'search', function () { var s = addressParts()[5] || ''; return s === '?' ? '' : s; });
    accessor(location, 'hash', function () { var h = addressParts()[6] || ''; return h === '#' ? '' : h; });
    location.assign = navigate;
    location.replace = navigate;
    location.reload = function () { n.reload(); };
    location.toString = function () { return n.location(); };

    var documentObject = {
        nodeType: 9,
        getElementById: function (id) { return wrap(n.byId(text(id))); },
        getElementsByTagName: function (name) { return wrapAll(n.byTagName(text(name), 0)); },
        getElementsByClassName: function (names) { return wrapAll(n.byClassName(text(names), 0)); },
        addEventListener: function (type, handler) { addListener('document', text(type), handler); },
        removeEventListener: function (type, handler) { removeListener('document', text(type), handler); },
        write: function () {},
        writeln: function () {}
    };
    accessor(documentObject, 'title', function () { return n.title(); }, function (v) { n.setTitle(text(v)); });
    accessor(documentObject, 'body', function () { return wrap(n.body()); });
    accessor(documentObject, 'head', function () { return wrap(n.head()); });
    accessor(documentObject, 'documentElement', function () { return wrap(n.documentElement()); });
    accessor(documentObject, 'URL', function () { return n.location(); });
    accessor(documentObject, 'cookie', function () { return ''; });
    accessor(documentObject, 'readyState', function () { return 'complete'; });
    accessor(documentObject, 'location', function () { return location; }, navigate);

    global.window = global;
    global.self = global;
    global.document = documentObject;
    Object.defineProperty(global, 'location', { get: function () { return location; }, set: navigate, enumerable: true });
    global.navigator = { userAgent: n.userAgent(), platform: 'iPhone', cookieEnabled: false };
    global.alert = function (message) { n.log('JavaScript alert: ' + text(message)); };
    global.confirm = function () { return false; };
    global.prompt = function () { return null; };
    global.addEventListener = function (type, handler) { addListener('window', text(type), handler); };
    global.removeEventListener = function (type, handler) { removeListener('window', text(type), handler); };
    global.onload = null;

    // Code made from text at run time is guarded like the page's own.
    global.eval = function (code) { return typeof code === 'string' ? originalEval(n.instrument(code)) : code; };
    var GuardedFunction = function () {
        var args = Array.prototype.slice.call(arguments);
        if (args.length) { args[args.length - 1] = n.instrument(text(args[args.length - 1])); }
        return OriginalFunction.apply(null, args);
    };
    GuardedFunction.prototype = OriginalFunction.prototype;
    global.Function = GuardedFunction;

    return {
        dispatch: function (id, type) {
            var element = wrap(id);
            var event = makeEvent(type, element);
            var code = n.attribute(id, 'on' + type);
            var result;
            if (code) { result = OriginalFunction('event', n.instrument(code)).call(element, event); }
            fire(id, event, element);
            return !(result === false || event.defaultPrevented);
        },
        load: function () {
            fire('document', makeEvent('DOMContentLoaded', documentObject), documentObject);
            fire('window', makeEvent('load', global), global);
            if (typeof global.onload === 'function') { global.onload(makeEvent('load', global)); }
            var onload = n.attribute(n.body(), 'onload');
            if (onload) { OriginalFunction('event', n.instrument(onload)).call(global, makeEvent('load', global)); }
        }
    };
})
)JS";
}

}  // namespace platform
