// The page around the intro: the start gesture that opens the audio output, the text screen
// and the mode 13h canvas, the keys and the touch controls, full screen, a hidden tab's pause,
// the service worker that keeps the site for offline use, and a way to run the intro again.
//
// Each run is a fresh instance of the intro's WebAssembly module (intro.js, built with
// MODULARIZE), so a second run starts from a machine as clean as the first. Everything a run
// needs is fetched, compiled and set up while the page waits for its start gesture, which then
// only has to let the audio output run: the first frame follows within a retrace or two.
//
// The page's script is built from the parts in this folder, joined in the order
// web/CMakeLists.txt lists them into one function's scope (join_page.cmake): each part sees the
// others' names. This one holds what they share: the page's elements, the run's state and what
// the tests read.

const start_screen = document.getElementById('start-screen');
const text_screen = document.getElementById('text-screen');
const console_text = document.getElementById('console');
const start_prompt = document.getElementById('start-prompt');
const play = document.getElementById('play');
const play_mark = document.getElementById('play-mark');
const run_again = document.getElementById('run-again');
const screen_box = document.getElementById('screen-box');
const canvas = document.getElementById('screen');
const touch_controls = document.getElementById('touch-controls');
const touch_music = document.getElementById('touch-music');
const touch_pause = document.getElementById('touch-pause');
const touch_scan_lines = document.getElementById('touch-scan-lines');
const touch_sound = document.getElementById('touch-sound');
const scaling_note = document.getElementById('scaling-note');

let state = 'waiting';  // then 'starting', 'running', 'ended'; 'failed' if the site is broken
let intro = null;       // the running instance's Module
let audio = null;       // {context, node, gain, ready}: the music's output, made ready at load
let audio_setup = null; // the promise of audio (null: no Web Audio); rejected: a broken site
let newest_frame = null;  // {indices, palette, calm}: calm, the picture calm shows, or null
let hold_reported = false;  // a held canvas said which frame it holds
let newest_frame_number = -1;
let drawn_frame_number = -1;
let animation = 0;
let frame_width = 0;
let frame_height = 0;
let held_show = null;   // while the page is hidden: what lets the held show go on
let music_muted = false;
let music_tenths = 10;  // the music's level, in tenths of its own
let paused = false;     // Pause: the show and the music halted, as by a hidden page
const address = new URLSearchParams(location.search);
// How the picture is scaled: 'sharp', or 'vga' (?scaling=vga, Ctrl+L, the Lines control):
// the desktop's vga scaling, a VGA monitor's 400 scan lines where the canvas has the rows.
let scaling = address.get('scaling') === 'vga' ? 'vga' : 'sharp';
// The music: 'chip', the OPL2's output, or 'card' (?sound=card, Ctrl+A, the Card control), as an
// AdLib card played it (the desktop's --sound card).
let sound = address.get('sound') === 'card' ? 'card' : 'chip';
// What draws the picture, as the desktop's --renderer (?renderer=): 'auto', WebGL2 where it
// runs on a GPU and else the 2D canvas; 'gpu', WebGL2 wherever the browser has it; 'canvas'.
const renderer = (() => {
    const asked = address.get('renderer');
    if (asked === null || ['auto', 'gpu', 'canvas'].includes(asked)) return asked || 'auto';
    console.warn('?renderer=' + asked + ' is none of auto, gpu and canvas: auto it is');
    return 'auto';
})();

// What tests read (and a few they set): see tests/web.
const hook = {
    get state() { return state; },
    framesPresented: () => (intro && intro.instantiated ? intro._web_frames_presented() : 0),
    frameDigest: (n) => (intro && intro.instantiated ? intro.UTF8ToString(intro._web_frame_digest(n)) : ''),
    newestFrame: () => newest_frame,  // {indices, palette, calm}
    // Of the picture calm showed of frame n (empty where calm was off).
    calmDigest: (n) => (intro && intro.instantiated ? intro.UTF8ToString(intro._web_calm_digest(n)) : ''),
    keyLog: [],         // {frame, ascii, scan} for every stroke that reached the buffer
    audioPeak: 0,       // the loudest sample the audio thread has rendered
    musicDigestSeconds: 1, // how much of the song's start the audio thread digests
    musicDigest: null,  // that digest, as the audio thread rendered it
    musicMuted: false,  // Ctrl+M's and the touch control's music off
    get musicLevel() { return audio && audio.gain ? audio.gain.gain.value : null; },
    get paused() { return paused; },
    savedFrames: [],    // the names of the frames Ctrl+S saved
    musicPausedBlocks: 0, // blocks of silence the audio thread put in while the page was hidden
    musicPausedPeak: 0, // the loudest sample it sent out meanwhile
    heldAtFrame: null,  // the frame the show stands on while the page is hidden
    offlineReady: false,// the service worker keeps the site
    startedMs: null,    // performance.now() at the start gesture
    firstFrameMs: null, // performance.now() when the first frame was on the canvas
    drawnFrames: 0,     // frames drawn on the canvas in this run
    audioOpenMs: null,  // performance.now() when the audio output was open (or had failed)
    mode13hMs: null,    // performance.now() when the intro switched to mode 13h
    showBusyMs: 0,      // the main thread's time in the show's code, this run
    drawBusyMs: 0,      // and in drawing its frames on the canvas
    drawing: null,      // what draws the canvas: 'webgl2' or '2d'
    holdCanvas: false,  // set: the canvas keeps the frame it shows (for screenshots)
    drawnFrame: -1,     // the number of the last frame drawn on the canvas
    get frameGiven() { return drawn_frame_number; },  // the last given to it to draw
    canvasSize: () => (presenter.size ? presenter.size() : [canvas.width, canvas.height]),
    get scaling() { return scaling; },  // 'sharp' or 'vga'
    get sound() { return sound; },      // 'chip' or 'card'
    get calm() { return calm; },        // the picture with its flashes held down
    get scalingNote() { return scan_lines_note; },  // what vga needs where its lines are not shown
    canvasPlace: null,  // {left, top, width, height}: where the page put the canvas, in device pixels
};
window.introHook = hook;

function print_line(line) {
    console_text.textContent += line + '\n';
}

function within(ms, promise) {
    let timer;
    const deadline = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error('no answer in ' + ms + ' ms')), ms);
    });
    return Promise.race([promise, deadline]).finally(() => clearTimeout(timer));
}
