// Runs in every page the view shows, in the program's own world. The program defines
// libraryAddress and completedBodyTag before this text.
//
// A page whose markup only describes what it shows (no script of its own, no handler but the
// body's two, nothing that loads or navigates by itself) can take the place of another such page
// in the same document: UIkit, loaded once, connects its components in the new body as it does
// in any body added to the document. Nothing of the page before survives: its head's own
// elements, its root's attributes and its body are replaced, and no code of the page ever ran.
// For any other page the program loads a new document.
(function () {
    'use strict';
    const excluded = new Set(['script', 'link', 'base', 'noscript', 'iframe', 'frame',
                              'frameset', 'object', 'embed', 'applet', 'portal']);
    const headElements = new Set(['title', 'meta', 'style']);
    // The handlers of the body tag that every completed page has, which only refuse.
    const bodyHandlers = {};
    for (const attribute of new DOMParser().parseFromString(completedBodyTag, 'text/html')
             .body.attributes) {
        if (attribute.name.startsWith('on')) {
            bodyHandlers[attribute.name] = attribute.value;
        }
    }

    function IsLibraryElement(element) {
        const address = element.getAttribute(element.localName === 'link' ? 'href' : 'src');
        if (address === null || !address.startsWith(libraryAddress)) {
            return false;
        }
        if (element.localName === 'link') {
            return element.attributes.length === 2 && element.getAttribute('rel') === 'stylesheet';
        }
        return element.localName === 'script' && element.attributes.length === 1 &&
               element.firstChild === null;
    }

    function HasCode(element) {
        for (const attribute of element.attributes) {
            const name = attribute.name.toLowerCase();
            if (name.startsWith('on')) {
                if (element.localName !== 'body' || bodyHandlers[name] !== attribute.value) {
                    return true;
                }
            } else if (/^\s*javascript:/i.test(attribute.value)) {
                return true;
            }
        }
        return false;
    }

    // The library elements of doc in order, or null when doc does not describe only itself.
    function LibraryOf(doc) {
        if (!doc.head || !doc.body || doc.compatMode !== document.compatMode) {
            return null;
        }
        const library = [];
        for (const element of doc.getElementsByTagName('*')) {
            if (IsLibraryElement(element)) {
                if (element.parentNode !== doc.head) {
                    return null;
                }
                library.push(element);
            } else if (excluded.has(element.localName) || HasCode(element) ||
                       (element.localName === 'meta' && element.hasAttribute('http-equiv')) ||
                       (element.parentNode === doc.head &&
                        !headElements.has(element.localName))) {
                return null;
            }
        }
        return library;
    }

    function SameLibrary(one, other) {
        return one.length === other.length &&
               one.every((element, i) => element.outerHTML === other[i].outerHTML);
    }

    // Whether the shown document may take another page in place.
    window.orlentaTakesPages = function () {
        return document.readyState === 'complete' && LibraryOf(document) !== null;
    };

    // Shows html in place of the page shown, or answers false when a new document must.
    window.orlentaShowInPlace = function (html) {
        const incoming = new DOMParser().parseFromString(html, 'text/html');
        const incomingLibrary = LibraryOf(incoming);
        const liveLibrary = LibraryOf(document);
        if (!incomingLibrary || !liveLibrary || !SameLibrary(incomingLibrary, liveLibrary)) {
            return false;
        }
        const head = document.head;
        for (const node of Array.from(head.childNodes)) {
            if (!liveLibrary.includes(node)) {
                node.remove();
            }
        }
        let passed = 0;
        for (const node of Array.from(incoming.head.childNodes)) {
            if (incomingLibrary.includes(node)) {
                ++passed;
            } else {
                head.insertBefore(document.adoptNode(node), liveLibrary[passed] || null);
            }
        }
        const root = document.documentElement;
        for (const attribute of Array.from(root.attributes)) {
            root.removeAttribute(attribute.name);
        }
        for (const attribute of incoming.documentElement.attributes) {
            root.setAttribute(attribute.name, attribute.value);
        }
        root.replaceChild(document.adoptNode(incoming.body), document.body);
        getSelection().removeAllRanges();
        window.scrollTo(0, 0);
        return true;
    };
})();
