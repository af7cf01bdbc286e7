// Runs in every page the view shows, in a world of its own: the page's scripts neither see
// nor disturb it. The program defines entryLinkPrefix and clickedLinkMessage before this
// text, from the values its own code reads links with.

// Entry links go to the program with the text the page wrote: the engine would hand over
// docid://1234 as docid://0.0.4.210, reading the number as an IPv4 host. Capturing on the
// document sees every click before the page's own handlers could stop it; like the browser,
// this strips blanks around an href. The text goes as a console message, not a navigation: a
// navigation that the view cancels could abort the load the program starts in its place.
document.addEventListener('click', function (event) {
    var target = event.target;
    var link = target instanceof Element ? target.closest('a[href]') : null;
    if (!link) {
        return;
    }
    var href = link.getAttribute('href').trim();
    if (href.slice(0, entryLinkPrefix.length).toLowerCase() !== entryLinkPrefix) {
        return;
    }
    event.preventDefault();
    console.info(clickedLinkMessage + href);
}, true);

// A short page leaves room below its body, where events reach only the root element and the
// body's own handlers never hear of them. The body's answer counts there as well: a body that
// forbids the context menu or text selection forbids it in the whole view.
['contextmenu', 'selectstart'].forEach(function (type) {
    document.addEventListener(type, function (event) {
        if (event.target !== document.documentElement || !document.body) {
            return;
        }
        var forwarded = new MouseEvent(type, {
            bubbles: true, cancelable: true, clientX: event.clientX || 0,
            clientY: event.clientY || 0, button: event.button || 0
        });
        if (!document.body.dispatchEvent(forwarded)) {
            event.preventDefault();
        }
    }, true);
});
