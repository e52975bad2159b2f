// The page's side of platform/web: what the C++ backend asks of the browser. Each function
// hands on to the page script's hooks (Module.page, set by web/page.js when it starts the
// intro), so that this library knows nothing of the page's layout.
mergeInto(LibraryManager.library, {
    web_now_ms: function () {
        return performance.now();
    },

    // The one place where the show gives the thread back. Waits shorter than a millisecond
    // (the two-line retrace itself) are spun out: a timer would wake several milliseconds late.
    // safeSetTimeout lets the program's normal end, which unwinds as an exception, pass quietly.
    // The page hears when the show gives the thread back and takes it again, to tell how busy
    // the show keeps it.
    web_sleep_until_ms__deps: ['$Asyncify', '$safeSetTimeout'],
    web_sleep_until_ms: function (moment) {
        Asyncify.handleSleep(function (wake_up) {
            var given_back = false;
            function check() {
                var left = moment - performance.now();
                if (left >= 1) {
                    if (!given_back) Module.page.showSleeps();
                    given_back = true;
                    safeSetTimeout(check, Math.floor(left));
                    return;
                }
                if (given_back) Module.page.showWakes();
                while (performance.now() < moment) {
                }
                wake_up();
            }
            check();
        });
    },

    web_show_mode: function (mode, width, height) {
        Module.page.showMode(mode, width, height);
    },

    // calm: 0, or the true-colour picture calm shows (4 bytes a pixel, RGBA).
    web_frame_ready: function (indices, bytes, palette, frame_number, calm) {
        Module.page.frameReady(HEAPU8.subarray(indices, indices + bytes),
                               HEAPU8.subarray(palette, palette + 256 * 4), frame_number,
                               calm ? HEAPU8.subarray(calm, calm + bytes * 4) : null);
    },

    // Returns at once while the page is shown; on a hidden page the show sleeps here until the
    // page is shown again. The call that resumes the show after a sleep must reach
    // handleSleep whatever the page is now, so only a call in the normal state may return.
    web_hold_while_hidden__deps: ['$Asyncify'],
    web_hold_while_hidden: function () {
        if (Asyncify.state === Asyncify.State.Normal && !Module.page.pageHidden()) return 0;
        return Asyncify.handleSleep(function (wake_up) {
            Module.page.holdUntilShown(function () {
                wake_up(1);
            });
        });
    },

    web_audio_ready: function () {
        return Module.page.audioReady() ? 1 : 0;
    },

    web_music_start: function (module, bytes) {
        Module.page.musicStart(HEAPU8.slice(module, module + bytes));
    },

    web_music_stop: function () {
        Module.page.musicStop();
    },
});
