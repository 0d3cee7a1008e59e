// Written in ES5: the application's web views run it in Duktape.
var vela = vela || {};
vela.ready = function () {
    return document.title;
};
