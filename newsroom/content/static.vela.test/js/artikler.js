// The bridge of the news site's article lists, written in ES5 (the
// application runs it in Duktape): a page defines `articles` (id, url, title,
// image of each article it lists, in order) and loads this script; the
// application asks it which article comes before or after another. Links of
// class "apne" open through the script, as a navigation the page starts.
function indexOfArticle(id) {
    for (var i = 0; i < articles.length; i++) {
        if (articles[i].id === String(id)) { return i; }
    }
    return -1;
}
function field(id, name) { var i = indexOfArticle(id); return i >= 0 ? articles[i][name] : ''; }
function getCount() { return articles.length; }
function getPosition(id) { var i = indexOfArticle(id); return i >= 0 ? i + 1 : ''; }
function getPrev(id) { var i = indexOfArticle(id); return i > 0 ? articles[i - 1].id : ''; }
function getNext(id) {
    var i = indexOfArticle(id);
    return i >= 0 && i + 1 < articles.length ? articles[i + 1].id : '';
}
function getURL(id) { return field(id, 'url'); }
function getTitle(id) { return field(id, 'title'); }
function getImage(id) { return field(id, 'image'); }
function openInApplication(event) {
    event.preventDefault();
    window.location.href = this.href;
}
document.addEventListener('DOMContentLoaded', function () {
    var links = document.getElementsByClassName('apne');
    for (var i = 0; i < links.length; i++) { links[i].addEventListener('click', openInApplication); }
});
