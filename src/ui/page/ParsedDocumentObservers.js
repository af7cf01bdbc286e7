// Runs in the page's own world before any script of the page. Mutation observers made while
// the parser builds the document keep the records they are given and hear of them all at once
// when parsing has ended, as if the parser had added the whole document in one go.
//
// Why: UIkit's start-up, placed in the head, starts watching the document as soon as the body
// exists, and for every node the parser adds after that it walks all of the body. Each step of
// the parser thus costs as much as the page parsed so far, and a page's load grows with the
// square of its length. Held until the end, the records reach UIkit in one batch, when its
// start-up finds the whole body at once, as it does when its script stands at the end of the
// body. The global is the engine's own again once the document is parsed.
(function () {
    'use strict';
    if (document.readyState !== 'loading') {
        return;
    }
    const Native = window.MutationObserver;
    // Observers made while parsing, in the order made, with the records they still hold.
    const holding = new Map();

    class MutationObserver extends Native {
        constructor(callback) {
            if (typeof callback !== 'function') {
                // Throws the engine's own error for a callback that is none.
                new Native(callback);
            }
            const held = [];
            super(function (records, observer) {
                if (!holding.has(observer)) {
                    callback.call(observer, records, observer);
                    return;
                }
                for (const record of records) {
                    held.push(record);
                }
            });
            holding.set(this, {callback: callback, held: held});
        }

        takeRecords() {
            const entry = holding.get(this);
            const taken = entry ? entry.held.splice(0) : [];
            return taken.concat(super.takeRecords());
        }
    }

    window.MutationObserver = MutationObserver;

    function Release() {
        if (window.MutationObserver === MutationObserver) {
            window.MutationObserver = Native;
        }
        holding.forEach(function (entry, observer) {
            holding.delete(observer);
            const records = entry.held.concat(Native.prototype.takeRecords.call(observer));
            if (records.length > 0) {
                // One microtask each, as the engine delivers them: one observer's exception
                // keeps none of the others from hearing of theirs.
                queueMicrotask(function () {
                    entry.callback.call(observer, records, observer);
                });
            }
        });
    }

    document.addEventListener('readystatechange', function release() {
        if (document.readyState !== 'loading') {
            document.removeEventListener('readystatechange', release);
            Release();
        }
    });
})();
