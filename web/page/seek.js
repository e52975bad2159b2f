// Any moment of the show: the address's moment (#t=83.5+h12+5, the Media Fragments form), the
// timeline, the seek keys, frame steps while paused, the link to the moment on the screen, and
// the music's seeker.
//
// The moments' notation and arithmetic are the intro's own (platform/show_moment.h, compiled
// into intro.wasm): the page hands texts and frame numbers to it and shows what it answers. A
// seek is taken by the show between two frames (platform/web/web_pc.cpp), which then asks the
// page to move the music (seekMusic): the seeker worker (music-seeker.js) finds the music's
// whole state at the seek's sample from the snapshots it made, the worklet copies it in, and
// meanwhile the music stands still and the show holds the seek's frame, so that picture and
// music go on together, every sample as a straight run from the start plays it.

const timeline = document.getElementById('timeline');
const timeline_bar = document.getElementById('timeline-bar');
const timeline_time = document.getElementById('timeline-time');
const copy_link = document.getElementById('copy-link');
const seek_note = document.getElementById('seek-note');
const start_moment_note = document.getElementById('start-moment');

// The address's moment: the text after "t=" in its fragment ("npt:" may lead it, and an end
// after a comma is not for a show without one).
function address_moment() {
    const found = /(?:^#|&)t=(?:npt:)?([^&,]*)/.exec(location.hash);
    return found ? decodeURIComponent(found[1]) : null;
}
// What the intro made of it: {text, moment} for a moment (its clock form), {text, error} for
// none, null while no instance has read it; start_at is the text a run starts at, or null.
let start_check = null;
let start_at = null;

function write_moment_text(module, text) {
    module.stringToUTF8(text, module._web_moment_text(), module._web_moment_text_bytes());
}
const module_text = (module, pointer) => module.UTF8ToString(pointer);
// The moment on the screen as the clock writes it (or where a seek under way goes).
const moment_on_screen = () => module_text(intro, intro._web_moment_now(0));

// The first screen says where Play starts: at the address's moment, or, when that is none, why,
// and that Play starts at the beginning. An instance of the intro that runs nothing reads it.
async function check_address_moment() {
    const text = address_moment();
    start_at = null;
    start_check = null;
    start_moment_note.hidden = text === null;
    if (text === null) return;
    start_moment_note.textContent = 'Reading the moment in the address\u2026';
    const [create_intro, module] = await Promise.all([intro_loader, intro_wasm]);
    const reader = await create_intro({
        noInitialRun: true,
        instantiateWasm: (imports, receive) => {
            WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
            return {};
        },
        print: () => {},
        printErr: () => {},
    });
    if (text !== address_moment()) return;  // the address changed meanwhile
    write_moment_text(reader, text);
    if (reader._web_seek_to_text()) {
        start_at = text;
        start_check = {text, moment: module_text(reader, reader._web_moment_now(0))};
        start_moment_note.textContent = 'Play starts the show at ' + start_check.moment +
            ' (#t=' + text + ' in the address).';
    } else {
        start_check = {text, error: module_text(reader, reader._web_moment_message())};
        start_moment_note.textContent = 'The address asks for a moment the show cannot go to: ' +
            start_check.error + '. Play starts the show at its beginning.';
    }
    hook.startMoment = start_check;
}
// (A broken site says so through load_failed.)
let address_checked = check_address_moment().catch(() => {});

// A moment asked for while the intro runs: 1 when the intro took it.
function seek_to_text(text) {
    if (!intro || !intro._web_seek_to_text) return false;
    write_moment_text(intro, text);
    if (!intro._web_seek_to_text()) {
        show_seek_note(module_text(intro, intro._web_moment_message()), true);
        return false;
    }
    seek_asked();
    return true;
}
// A link in the address pasted into this tab while it runs moves the show there.
window.addEventListener('hashchange', () => {
    if (state === 'running') {
        const text = address_moment();
        if (text !== null) seek_to_text(text);
    } else if (state === 'waiting') {
        address_checked = check_address_moment().catch(() => {});
    }
});

// A run begins at the address's moment: the show takes it before its first frame.
function seek_at_start() {
    hook.seeks = 0;
    if (start_at !== null) seek_to_text(start_at);
}

// The seek keys, by the launcher's command (launcher_keys.h). A frame step pauses the show
// first, as on the desktop.
function seek_command(command, name) {
    if (!intro || state !== 'running') return;
    if (name.startsWith('frame_')) set_paused(true);
    intro._web_seek_command(command);
    seek_asked();
}

// A seek asked for: a paused show, which stands on its frame, goes on for one frame, the
// seek's, and stands again; music and all stay paused.
function seek_asked() {
    show_timeline();
    if (paused && held_show) {
        const go_on = held_show;
        held_show = null;
        hook.heldAtFrame = null;
        page_hooks.showWakes();
        go_on();
    }
}

// The music's side of a seek. seeking: the music is on its way to the seek's sample.
let seeking = false;
let seek_id = 0;
let seek_in_flight = null;  // the seek whose state the seeker is finding
let seek_wanted = null;     // {sample, id}: the latest, which the music must reach
let seeker_progress = null;
let seeker_given_song = false;
let seeker_broken = null;  // why the seeker cannot find the music's states, if it cannot
const seeker = (async () => {
    const url = URL.createObjectURL(await seeker_script);
    const worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => seeker_said(event.data);
    worker.onerror = (event) => {
        event.preventDefault();
        seeker_stopped('it stopped (' + event.message + ')');
    };
    return worker;
})();
seeker.catch(() => {});  // the script's failure is load_failed's

page_hooks.seekMusic = (frame, sample) => {
    ++hook.seeks;
    hook.seekFrame = frame;
    hook.seekSample = sample;
    hook.musicDigest = null;
    hook.musicDigestFrom = null;
    if (!audio || !audio.node) return false;
    if (seeker_broken) {
        show_seek_note('The music cannot follow a seek here: ' + seeker_broken, true);
        return false;
    }
    seek_wanted = {sample, id: ++seek_id, asked_ms: performance.now()};
    seeking = true;
    set_music_paused(true);  // silence, the song standing still, until its state is there
    ask_seeker();
    return !paused;  // a paused show shows the frame at once; the music gets there meanwhile
};

function ask_seeker() {
    if (seek_in_flight !== null || !seek_wanted) return;
    seek_in_flight = seek_wanted.id;
    seeker.then((worker) => worker.postMessage({seek: seek_wanted.sample, id: seek_wanted.id}));
}

// The seeker gets the song as the first run starts it.
page_hooks.songStarted = (module_bytes) => {
    if (seeker_given_song) return;
    seeker_given_song = true;
    const song = module_bytes.slice();
    Promise.all([seeker, music_wasm]).then(([worker, module]) =>
        worker.postMessage({module, song}, [song.buffer]));
};

function seeker_said(data) {
    if (data.progress) {
        seeker_progress = data.progress;
        hook.seeker = data.progress;
        if (seeking) say_seek_waits();
    } else if (data.failed) {
        seeker_stopped(data.failed);
    } else if (data.id !== undefined) {
        seek_in_flight = null;
        if (!seek_wanted || data.id !== seek_wanted.id) {
            ask_seeker();  // a later seek came meanwhile
        } else if (data.found && audio && audio.node) {
            audio.node.port.postMessage({restore: data.found, id: data.id}, [data.found.buffer]);
        }
    }
}

// Without its seeker the music plays on where it is: the show goes on, and the note says why.
function seeker_stopped(why) {
    console.warn('The music seeker: ' + why);
    seeker_broken = why;
    if (!seeking) return;
    seeking = false;
    seek_wanted = null;
    show_seek_note('The music cannot follow a seek here: ' + why, true);
    halt_changed();
}

// The worklet has the seek's state: music and show go on together.
function music_restored(data) {
    if (!seek_wanted || data.restored !== seek_wanted.id) return;
    if (!data.ok) console.warn('The music player refused the seek\'s state');
    hook.musicDigestFrom = data.from;
    hook.seekMs.push(performance.now() - seek_wanted.asked_ms);
    seek_wanted = null;
    seeking = false;
    seek_note.hidden = true;
    halt_changed();
}

// A seek past the snapshots made so far waits for them, and says so.
function say_seek_waits() {
    if (!seek_wanted || !seeker_progress || seeker_progress.reach >= seek_wanted.sample) return;
    const reach = Math.floor(seeker_progress.reach / sample_rate_hz);
    show_seek_note('Seeking: the music is being prepared up to the moment (' +
                   Math.floor(reach / 60) + ':' + String(reach % 60).padStart(2, '0') + ' so far)');
}

let seek_note_timer = 0;
function show_seek_note(text, fades) {
    seek_note.textContent = text;
    seek_note.hidden = false;
    clearTimeout(seek_note_timer);
    if (fades) seek_note_timer = setTimeout(() => { seek_note.hidden = true; }, note_shown_ms);
}

// The timeline, as a video player's: it comes up with the touch controls and whenever the
// pointer moves over the picture, and goes when left alone (never while it is held or the
// show paused). Dragging it scrubs: each move asks for the frame under the pointer, and the
// picture follows as fast as the music's state is found.
const timeline_shown_ms = 3000;
let timeline_timer = 0;
let scrubbing = false;
function show_timeline() {
    if (screen_box.hidden) return;
    timeline.classList.add('shown');
    update_timeline();
    clearTimeout(timeline_timer);
    timeline_timer = setTimeout(hide_timeline, timeline_shown_ms);
}
function hide_timeline() {
    if (scrubbing || paused || timeline.contains(document.activeElement)) {
        timeline_timer = setTimeout(hide_timeline, timeline_shown_ms);
        return;
    }
    timeline.classList.remove('shown');
}
screen_box.addEventListener('pointermove', (event) => {
    if (event.pointerType !== 'touch') show_timeline();
});

// The bar spans every moment the show reaches, in presented frames; at each display refresh
// while it is shown it follows the frame on the screen.
function update_timeline() {
    if (!intro || !intro._web_moment_frame || !timeline.classList.contains('shown')) return;
    const last = intro._web_moment_last_frame();
    if (Number(timeline_bar.max) !== last) timeline_bar.max = last;
    if (!scrubbing) timeline_bar.value = intro._web_moment_frame();
    const moment = moment_on_screen();
    if (timeline_time.textContent !== moment) timeline_time.textContent = moment;
    timeline_bar.setAttribute('aria-valuetext', moment);
}
timeline_bar.addEventListener('pointerdown', () => { scrubbing = true; });
document.addEventListener('pointerup', () => { scrubbing = false; });
timeline_bar.addEventListener('input', () => {
    if (!intro || state !== 'running') return;
    intro._web_seek_to_frame(Number(timeline_bar.value));
    seek_asked();
});
// The bar's own keys are the page's: the show's keys are not for it.
timeline_bar.addEventListener('keydown', (event) => event.stopPropagation());

// A link to the moment on the screen, in the address's own form, copied where the browser lets
// the page write (else shown to copy by hand).
copy_link.addEventListener('click', () => {
    if (!intro || state !== 'running') return;
    const link = location.href.replace(/#.*/, '') + '#t=' +
        module_text(intro, intro._web_moment_now(1));
    hook.copiedLink = link;
    const copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject();
    copied.then(() => show_seek_note('Copied: ' + link, true),
                () => show_seek_note('Copy this link: ' + link, false));
});
