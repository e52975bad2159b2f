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
    web_sleep_until_ms__deps: ['$Asyncify', '$safeSetTimeout'],
    web_sleep_until_ms: function (moment) {
        Asyncify.handleSleep(function (wake_up) {
            function check() {
                var left = moment - performance.now();
                if (left >= 1) {
                    safeSetTimeout(check, Math.floor(left));
                    return;
                }
                while (performance.now() < moment) {
                }
                wake_up();
            }
            check();
        });
    },

    web_show_mode: function (mode) {
        Module.page.showMode(mode);
    },

    web_frame_ready: function (indices, palette, frame_number) {
        Module.page.frameReady(HEAPU8.subarray(indices, indices + 320 * 200),
                               HEAPU8.subarray(palette, palette + 256 * 4), frame_number);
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
