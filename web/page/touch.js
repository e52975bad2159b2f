// The touch controls: on a touch screen they come up with the tap that starts the show and
// with each touch of the picture, and fade when left alone; each does what its key does. The
// first makes room for them beside the picture.
const controls_shown_ms = 3000;  // the touch controls fade after this long untouched

let touched = false;  // the last pointer down was a touch
let fade_timer = 0;
function show_touch_controls() {
    if (screen_box.hidden) return;
    if (!document.body.classList.contains('touch')) {
        document.body.classList.add('touch');
        place_canvas();
    }
    touch_controls.classList.add('shown');
    clearTimeout(fade_timer);
    fade_timer = setTimeout(() => touch_controls.classList.remove('shown'), controls_shown_ms);
}
document.addEventListener('pointerdown', (event) => {
    touched = event.pointerType === 'touch';
    if (touched) show_touch_controls();
}, true);
for (const button of touch_controls.querySelectorAll('[data-code]')) {
    button.addEventListener('click', () => send_key(button.dataset.code, button.dataset.code, false));
}
document.getElementById('touch-full-screen').addEventListener('click', toggle_full_screen);
touch_music.addEventListener('click', toggle_music);
touch_pause.addEventListener('click', () => set_paused(!paused));
touch_scan_lines.addEventListener('click', toggle_scaling);
touch_sound.addEventListener('click', toggle_sound);
touch_calm.addEventListener('click', toggle_calm);
