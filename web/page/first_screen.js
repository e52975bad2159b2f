// The first screen: the Play control, the keys that start the show while it waits, run again,
// and the page's start-up (last, once every part is in place).

// The preview frame is the Play control: a click, a tap, or Enter or Space while it has the
// focus (a button's own). Elsewhere the first screen is a page like any other: its text can
// be selected, its links followed.
play.addEventListener('click', () => {
    if (state === 'waiting') start();
});
run_again.addEventListener('click', () => start());

// While the first screen waits, a key that neither scrolls the page nor moves the focus (a
// letter, a digit, F1) starts the show too; the keys that scroll, Tab, Enter and Space on
// whatever has the focus, and the browser's own shortcuts stay the page's.
const first_screen_keys = new Set([
    'Tab', 'Enter', 'NumpadEnter', 'Space', 'PageUp', 'PageDown', 'Home', 'End', 'ArrowUp',
    'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Escape', 'ContextMenu',
]);
function key_starts_the_show(event) {
    if (first_screen_keys.has(event.code) || event.ctrlKey || event.altKey || event.metaKey) return false;
    // Escape and the modifiers alone give the page no right to start audio.
    return !navigator.userActivation || navigator.userActivation.isActive;
}

audio_setup = set_up_audio();
const first_audio_setup = audio_setup;
audio_setup.catch(load_failed);
if (state === 'waiting') {
    start_prompt.hidden = false;
    play_mark.hidden = false;
}
