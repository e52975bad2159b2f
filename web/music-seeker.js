// The music's seeker, a worker of the page: another instance of the player's module
// (music.wasm, platform/web/music_seeker.cpp) that plays the song from its start faster than
// real time, keeping its whole state every few seconds, and finds the state at the sample a
// seek asks for, which the page hands to the audio worklet. The snapshots are made here, after
// the page has the song, and never travel with the site.
'use strict';

let seeker = null;
let asked = null;  // the seek waiting for its state: {seek: sample, id}
let made = 0;
let building_ms = 0;

function bytes_at(at, length) {
    return new Uint8Array(seeker.memory.buffer, at, length);
}

// The state asked for, once the snapshot before it is made.
function answer() {
    if (!asked || !seeker.seeker_can_find(asked.seek)) return;
    const at = seeker.seeker_find(asked.seek);
    const found = at ? bytes_at(at, seeker.seeker_found_bytes()).slice() : null;
    postMessage({found, sample: asked.seek, id: asked.id}, found ? [found.buffer] : []);
    asked = null;
}

// One snapshot a task, so that a seek is answered between two.
function build() {
    const count = seeker.seeker_snapshot_count();
    const began = performance.now();
    made = seeker.seeker_build_next();
    building_ms += performance.now() - began;
    answer();
    const progress = {made, count, building_ms, memory_bytes: seeker.seeker_memory_bytes(),
                      reach: seeker.seeker_snapshot_sample(made - 1)};
    if (asked || made === count || made % 16 === 0) postMessage({progress});
    if (made < count) setTimeout(build, 0);
}

onmessage = (event) => {
    const data = event.data;
    if (data.module) {
        const imports = {
            wasi_snapshot_preview1: {
                proc_exit: (code) => {
                    throw new Error('the music seeker stopped with status ' + code);
                },
            },
        };
        seeker = new WebAssembly.Instance(data.module, imports).exports;
        seeker._initialize();
        bytes_at(seeker.seeker_module_buffer(data.song.length), data.song.length).set(data.song);
        if (seeker.seeker_load() !== 1) {
            postMessage({failed: 'the music seeker refused the song'});
            return;
        }
        build();
    } else if (data.seek !== undefined) {
        asked = data;
        if (seeker) answer();
    }
};
