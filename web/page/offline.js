// Offline use: the service worker that keeps the site, and a new build's hand-over.
//
// The service worker (sw.js) keeps one build's files and serves them. A newer build's
// worker waits until this page has every file it needs from the old one and no run is
// under way; then it takes over and the page loads again, all of it from the new build.
let new_build = null;
let handed_over = false;
function offer_new_build(worker) {
    if (worker) new_build = worker;
    if (!new_build || (state !== 'waiting' && state !== 'ended' && state !== 'failed')) return;
    const taking_over = new_build;
    new_build = null;
    // Once every file is in (the worklet's script comes with the audio's set-up).
    Promise.allSettled([intro_wasm, music_wasm, intro_loader, seeker_script, first_audio_setup]).then(() => {
        handed_over = true;
        taking_over.postMessage('take over');
    });
}
// A frame sandboxed without allow-same-origin may not even ask for them.
const service_workers = (() => {
    try {
        return navigator.serviceWorker;
    } catch (error) {
        return null;
    }
})();
if (service_workers) {
    service_workers.register('sw.js').then((registration) => {
        const watch = (worker) => {
            const installed = () => {
                if (worker.state === 'installed' && service_workers.controller) offer_new_build(worker);
            };
            worker.addEventListener('statechange', installed);
            installed();
        };
        if (registration.waiting) watch(registration.waiting);
        if (registration.installing) watch(registration.installing);
        registration.addEventListener('updatefound', () => watch(registration.installing));
    }).catch((error) => console.warn('The site is not kept for offline use: ' + error.message));
    service_workers.ready.then((registration) => {
        const worker = registration.active;
        const activated = () => {
            if (worker.state === 'activated') hook.offlineReady = true;
        };
        worker.addEventListener('statechange', activated);
        activated();
    }, () => {});  // refused where registering is, which says so
    service_workers.addEventListener('controllerchange', () => {
        if (handed_over) location.reload();
    });
}
