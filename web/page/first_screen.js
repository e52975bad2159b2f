// The first screen: the start gesture, run again, and the page's start-up (last, once every
// part is in place).

// A link on the first screen is followed, not taken for the start gesture.
const on_a_link = (event) => event.target instanceof Element && event.target.closest('a') !== null;
document.addEventListener('click', (event) => {
    if (state === 'waiting' && event.target !== run_again && !on_a_link(event)) start();
});
run_again.addEventListener('click', () => start());

audio_setup = set_up_audio();
const first_audio_setup = audio_setup;
audio_setup.catch(load_failed);
if (state === 'waiting') start_prompt.hidden = false;
