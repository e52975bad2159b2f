// The site's files, fetched and compiled while the page waits for its start gesture.
// Each is fetched and checked once, at load; a file that is missing or broken stops the
// page with its message (load_failed) before any of it runs.
const site_file = (url, what) => (error) => {
    throw new Error(url + ': ' + (what || error.message));
};
const compile = (url) =>
    fetch(url).then((response) => {
        if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
        return response.arrayBuffer();
    }, site_file(url, 'not reachable')).then(
        (bytes) => WebAssembly.compile(bytes).catch(site_file(url)));
const intro_wasm = compile('intro.wasm');
const music_wasm = compile('music.wasm');
// emscripten's loader of the intro's module, as a script that defines createIntro.
const intro_loader = new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'intro.js';
    script.onload = () => (typeof window.createIntro === 'function'
        ? resolve(window.createIntro)
        : reject(new Error('intro.js: broken (it defines no createIntro)')));
    script.onerror = () => reject(new Error('intro.js: not reachable'));
    document.head.appendChild(script);
});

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
    console.error('The intro could not be loaded:', error.message);
}
intro_wasm.catch(load_failed);
music_wasm.catch(load_failed);
intro_loader.catch(load_failed);
