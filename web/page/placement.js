// Where the picture goes: the canvas's place on the page's whole device pixels, and full
// screen.
//
// The canvas covers whole device pixels: its size and place are worked out in device pixels
// and given to it in CSS pixels (device pixels / devicePixelRatio), so that the browser
// puts its store on the screen pixel for pixel and never resamples it. The screen box fills
// the page from its corner; its device pixels are the browser's own count where it gives
// one (devicePixelContentBoxSize), and then the page's.
let box_device_size = null;
function screen_box_device_size(ratio) {
    const box = screen_box.getBoundingClientRect();
    const counted = [Math.round(box.width * ratio), Math.round(box.height * ratio)];
    // Where the browser's count tells another story than the page's ratio (an emulated
    // device), the ratio wins.
    if (box_device_size && Math.abs(box_device_size[0] - counted[0]) <= 1 &&
        Math.abs(box_device_size[1] - counted[1]) <= 1) {
        return box_device_size;
    }
    return counted;
}

// The room the touch controls take beside the picture (below it when upright), in CSS
// pixels: the strip's own extent and its margin on either side.
function controls_room() {
    if (!document.body.classList.contains('touch')) return [0, 0];
    const strip = touch_controls.getBoundingClientRect();
    const margin = 8;
    return matchMedia('(orientation: portrait)').matches
        ? [0, strip.height + 2 * margin] : [strip.width + 2 * margin, 0];
}

// The largest 4:3 area of the box, less the controls' room, centred on whole device pixels.
function place_canvas() {
    if (screen_box.hidden) return;
    const ratio = window.devicePixelRatio || 1;
    const [box_w, box_h] = screen_box_device_size(ratio);
    const [room_x, room_y] = controls_room().map((css) => Math.ceil(css * ratio));
    const free_w = Math.max(4, box_w - 2 * room_x);
    const free_h = Math.max(3, box_h - 2 * room_y);
    const [w, h] = free_w * 3 >= free_h * 4
        ? [Math.floor(free_h * 4 / 3), free_h] : [free_w, Math.floor(free_w * 3 / 4)];
    const place = {left: Math.floor((box_w - w) / 2), top: Math.floor((box_h - h) / 2),
                   width: w, height: h};
    // In the browser's own layout units (1/64 of a CSS pixel in Chromium, 1/60 in Firefox),
    // the nearest rather than the one below, so that no edge falls short of its pixel.
    const css = {};
    for (const side in place) css[side] = Math.round(place[side] / ratio * 960) / 960 + 'px';
    const placed = JSON.stringify(css);
    if (placed === canvas_placed) return;
    canvas_placed = placed;
    Object.assign(canvas.style, css);
    hook.canvasPlace = place;
}
let canvas_placed = '';
const box_observer = new ResizeObserver((entries) => {
    const entry = entries[entries.length - 1];
    const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    box_device_size = box ? [box.inlineSize, box.blockSize] : null;
    place_canvas();
});
try {
    box_observer.observe(screen_box, {box: 'device-pixel-content-box'});
} catch (error) {
    box_observer.observe(screen_box);
}
// A new ratio (the page zoomed, the window moved to another screen) may keep the box's
// CSS size.
function watch_ratio() {
    matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
        .addEventListener('change', () => {
            place_canvas();
            watch_ratio();
        }, {once: true});
}
watch_ratio();

function toggle_full_screen() {
    if (document.fullscreenElement) {
        document.exitFullscreen();
    } else if (!screen_box.hidden && screen_box.requestFullscreen) {
        // In full screen the browser keeps Escape to itself unless the page locks it; the
        // show needs it, and holding it still leaves full screen.
        screen_box.requestFullscreen()
            .then(() => navigator.keyboard && navigator.keyboard.lock(['Escape']))
            .catch((error) => console.warn(error.message));
    }
}
