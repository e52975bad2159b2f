// Calm: the picture with its flashes held down, for viewers sensitive to them. The intro's
// module runs the calm view of the desktop and the capture tool (platform/picture/calm_view.h,
// through platform/web/web_calm.cpp) on every frame while calm is on, and the page draws the
// true-colour picture it gives; Ctrl+S still saves the frame itself.
//
// Whether it is on: ?calm (or ?calm=on) or ?calm=off in the address, for that visit; else the
// visitor's own choice (the first screen's Calm box, the Calm control, Ctrl+K), remembered in
// the browser; else on where the browser asks pages for reduced motion, and off otherwise.

const calm_box = document.getElementById('calm');
const touch_calm = document.getElementById('touch-calm');
const reduced_motion = window.matchMedia ? matchMedia('(prefers-reduced-motion: reduce)') : null;
const calm_key = 'tornpaper-calm';

function addressed_calm() {
    if (!address.has('calm')) return null;
    const asked = address.get('calm');
    if (['', 'on', '1'].includes(asked)) return true;
    if (['off', '0'].includes(asked)) return false;
    console.warn('?calm=' + asked + ' is neither on nor off: the choice remembered it is');
    return null;
}

// The choice remembered (true or false), or null where there is none or the browser keeps
// nothing for the page (storage turned off, an opaque origin).
function remembered_calm() {
    try {
        const kept = localStorage.getItem(calm_key);
        return kept === 'on' ? true : kept === 'off' ? false : null;
    } catch (error) {
        return null;
    }
}
function remember_calm(on) {
    try {
        localStorage.setItem(calm_key, on ? 'on' : 'off');
    } catch (error) {
        console.warn('Calm cannot be remembered here: ' + error.message);
    }
}

const calm_asked = (() => {
    const addressed = addressed_calm();
    return addressed !== null ? addressed : remembered_calm();
})();
let calm_follows_the_browser = calm_asked === null;
let calm = calm_asked !== null ? calm_asked : !!(reduced_motion && reduced_motion.matches);

// Calm on or off, from the next frame presented; the frame on the canvas is drawn again as it
// is when calm goes off (when it comes on, calm starts afresh: that frame looks the same).
function set_calm(on) {
    calm = on;
    calm_box.checked = on;
    touch_calm.classList.toggle('on', on);
    touch_calm.setAttribute('aria-pressed', on ? 'true' : 'false');
    if (intro && intro.instantiated) intro._web_set_calm(on ? 1 : 0);
    if (!on && newest_frame && newest_frame.calm) {
        newest_frame.calm = null;
        drawn_frame_number = -1;
    }
}
// The visitor's choice, remembered; while the show runs, a note over the picture says it.
function choose_calm(on) {
    calm_follows_the_browser = false;
    remember_calm(on);
    set_calm(on);
    if (state === 'running' && !screen_box.hidden) {
        show_note(on ? "calm on: the picture's flashes held down" : 'calm off');
    }
}
const toggle_calm = () => choose_calm(!calm);

calm_box.addEventListener('change', () => choose_calm(calm_box.checked));
if (reduced_motion && reduced_motion.addEventListener) {
    reduced_motion.addEventListener('change', () => {
        if (calm_follows_the_browser) set_calm(reduced_motion.matches);
    });
}
set_calm(calm);
