// The site's files, fetched and compiled while the page waits for its start gesture.
// Each is fetched and checked once, at load, and kept for every run of this page: a tab runs
// its own build's files until it loads again, whatever a newer build's service worker or the
// server hold meanwhile. A file that is missing, broken or stalls on the way stops the page
// with its message (load_failed) before any of it runs.
const stall_ms = 15000;  // a download that gets nothing for this long has stalled

const site_file = (url, what) => (error) => {
    throw new Error(url + ': ' + (what || error.message));
};

// Why a file of the site did not come at all. A page with an opaque origin (a frame sandboxed
// without allow-same-origin, a file opened from disk) fetches from a server only what that
// server lets every site fetch.
function unreachable(url) {
    if (location.protocol === 'file:') {
        return 'the page was opened as a file, and a browser gives such a page none of its ' +
               'files (' + url + '): serve its folder with a web server and open it from there';
    }
    if (window.origin === 'null') {
        return 'this frame\'s sandbox gives the page no origin of its own, and its server lets ' +
               'no such page fetch the intro\'s files (' + url + '). A site that embeds the intro ' +
               'should give it its origin: <iframe src="…" sandbox="allow-scripts allow-same-origin" ' +
               'allow="autoplay; fullscreen">, with the intro on a host of its own';
    }
    return url + ': not reachable';
}

// A file of the site, whole, as a Blob of that type.
async function download(url, type) {
    const stop = new AbortController();
    let timer = 0;
    const watch = () => {
        clearTimeout(timer);
        timer = setTimeout(() => stop.abort(), stall_ms);
    };
    const failure = (what) => new Error(!stop.signal.aborted ? what : url + ': the download ' +
        'stalled (nothing came for ' + stall_ms / 1000 + ' s); loading the page again may help');
    watch();
    try {
        const response = await fetch(url, {signal: stop.signal}).catch(() => {
            throw failure(unreachable(url));
        });
        if (!response.ok) throw failure(url + ': ' + response.status + ' ' + response.statusText);
        const reader = response.body.getReader();
        const parts = [];
        for (;;) {
            const part = await reader.read().catch((error) => {
                throw failure(url + ': the download broke off (' + error.message + ')');
            });
            if (part.done) break;
            parts.push(part.value);
            watch();
        }
        return new Blob(parts, {type});
    } finally {
        clearTimeout(timer);
    }
}

const compile = (url) => download(url, 'application/wasm').then((file) => file.arrayBuffer()).then(
    (bytes) => WebAssembly.compile(bytes).catch(site_file(url)));
const intro_wasm = compile('intro.wasm');
const music_wasm = compile('music.wasm');
// The music's worklet, for the audio thread of each run (see set_up_audio).
const worklet_script = download('music-worklet.js', 'text/javascript');
// The music's seeker, a worker (see seek.js).
const seeker_script = download('music-seeker.js', 'text/javascript');
// emscripten's loader of the intro's module, as a script that defines createIntro.
const intro_loader = download('intro.js', 'text/javascript').then((file) => new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = URL.createObjectURL(file);
    script.onload = () => {
        URL.revokeObjectURL(script.src);
        if (typeof window.createIntro === 'function') resolve(window.createIntro);
        else reject(new Error('intro.js: broken (it defines no createIntro)'));
    };
    script.onerror = () => reject(new Error('intro.js: the browser does not run it'));
    document.head.appendChild(script);
}));

// A site that lacks a file (or a browser that cannot compile it) cannot run the intro.
function load_failed(error) {
    if (state === 'failed') return;
    state = 'failed';
    close_audio();
    start_screen.hidden = false;
    text_screen.hidden = true;
    screen_box.hidden = true;
    start_prompt.textContent = 'The intro could not be loaded: ' + error.message;
    start_prompt.hidden = false;
    play_mark.hidden = true;
    console.error('The intro could not be loaded:', error.message);
}
intro_wasm.catch(load_failed);
music_wasm.catch(load_failed);
worklet_script.catch(load_failed);
seeker_script.catch(load_failed);
intro_loader.catch(load_failed);
