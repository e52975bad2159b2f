// The picture: the presenters that put a frame on the canvas, the scaling, the canvas's store
// and the drawing at each display refresh, and Ctrl+S's PNG of the frame.
//
// A presenter puts a frame, {indices, palette, calm} (its palette indices, rows from the top,
// 256 colours as RGBA, and while calm is on the picture calm shows of it, RGBA a pixel, which
// is then drawn instead), on the canvas: draw(frame, width, height, number), clear(). This is
// the 2D canvas's, which looks the colours up and enlarges the picture to its store
// without smoothing; a script loaded before this one may offer another as
// window.createIntroPresenter(canvas) (webgl-screen.js: WebGL2), which gives null when the
// browser cannot run it. Such a presenter may keep the canvas's store itself (fit(): true
// when it took a new size, and needs a frame anew) and, when asked (report()), say which
// frame it drew last (onDrawn(number)).

// A canvas of a frame's own pixels, the colours looked up: picture(frame, width, height)
// puts a frame on it and gives the canvas.
function frame_picture() {
    const picture_canvas = document.createElement('canvas');
    const context = picture_canvas.getContext('2d');
    let image = null;
    return (frame, width, height) => {
        if (!image || image.width !== width || image.height !== height) {
            picture_canvas.width = width;
            picture_canvas.height = height;
            image = context.createImageData(width, height);
        }
        if (frame.calm) {
            image.data.set(frame.calm);
        } else {
            const pixels = new Uint32Array(image.data.buffer);
            const colours = new Uint32Array(frame.palette.buffer, frame.palette.byteOffset, 256);
            const indices = frame.indices;
            for (let i = 0; i < pixels.length; ++i) pixels[i] = colours[indices[i]];
        }
        context.putImageData(image, 0, 0);
        return picture_canvas;
    };
}

function canvas_2d_presenter(target) {
    const screen = target.getContext('2d', {alpha: false});
    const picture = frame_picture();
    return {
        name: '2d',
        draw(frame, width, height) {
            const frame_canvas = picture(frame, width, height);
            screen.imageSmoothingEnabled = false;
            screen.drawImage(frame_canvas, 0, 0, target.width, target.height);
        },
        clear() {
            screen.fillStyle = '#000';
            screen.fillRect(0, 0, target.width, target.height);
        },
    };
}

// The presenter the renderer asks for, or why the 2D canvas draws.
const offered = renderer === 'canvas' ? 'the page draws on the 2D canvas (?renderer=canvas)'
    : window.createIntroPresenter ? window.createIntroPresenter(canvas, renderer)
    : 'the page has no WebGL2 drawing (webgl-screen.js)';
const presenter = typeof offered === 'string' ? canvas_2d_presenter(canvas) : offered;
hook.drawing = presenter.name;
if (presenter.name !== '2d') presenter.onDrawn = (number) => { hook.drawnFrame = number; };

// The scan lines take the canvas's own device pixels, which the WebGL2 drawing has; the 2D
// canvas keeps its whole multiple of the frame and shows the picture sharp. Where that is all
// there is, the Lines control and Ctrl+L's line on the first screen say so, and why.
if (!presenter.scale) {
    const why = 'no scan lines here: ' + offered;
    touch_scan_lines.textContent = 'No lines';
    touch_scan_lines.title = why;
    touch_scan_lines.setAttribute('aria-label', 'Scan lines (Ctrl+L): ' + why);
    document.getElementById('scan-lines-key').append(' \u2014 ' + why);
}
function set_scaling(name) {
    scaling = name;
    if (presenter.scale) presenter.scale(name);
    touch_scan_lines.classList.toggle('on', name === 'vga');
    scan_lines_note_changed();
}

// The picture rows from which vga scaling shows its scan lines, {soft, full}, as the intro's
// module has them from the rule the shader follows too (platform/picture/scan_line_look.glsl);
// null until a run's module switches to mode 13h. Below `soft` the picture stays sharp, as on
// the desktop.
let scan_line_rows = null;
function set_scan_line_rows(rows) {
    scan_line_rows = rows;
    scan_lines_note_changed();
}

// Where vga scaling is chosen but its lines cannot be shown, what is shown and what would show
// them, as the desktop's window title says it; empty otherwise.
const picture_rows = (width, height) => Math.min(height, Math.floor(width * 3 / 4));
function scan_lines_unseen() {
    if (scaling !== 'vga' || state !== 'running' || screen_box.hidden) return '';
    // (The 2D canvas shows no lines at any size: its Lines control says so from the start.)
    if (!presenter.scale || !scan_line_rows) return '';
    const [width, height] = presenter.size();
    if (picture_rows(width, height) >= scan_line_rows.soft) return '';
    const needed = 'sharp: scan lines from ' + scan_line_rows.soft + ' rows';
    const ratio = window.devicePixelRatio || 1;
    const [screen_w, screen_h] = [Math.round(screen.width * ratio), Math.round(screen.height * ratio)];
    const full_screen = !!document.fullscreenElement;
    if (!full_screen && picture_rows(screen_w, screen_h) >= scan_line_rows.soft) {
        return needed + ': full screen shows them';
    }
    if (picture_rows(screen_h, screen_w) >= scan_line_rows.soft) return needed + ': turned sideways shows them';
    return needed + ', this screen has ' + picture_rows(screen_w, screen_h);
}

// The note says it in the title, on the Lines control and, for a few seconds after each
// change, over the picture (where calm's switch says its word too).
const note_shown_ms = 5000;
let scan_lines_note = '';
let note_timer = 0;
function scan_lines_note_changed() {
    const note = scan_lines_unseen();
    if (note === scan_lines_note) return;
    scan_lines_note = note;
    show_state_in_title();
    if (presenter.scale) {
        touch_scan_lines.textContent = note ? 'Lines: too few rows' : 'Lines';
        touch_scan_lines.title = note;
    }
    show_note(note);
}
// A note over the picture for a few seconds (none: empty).
function show_note(note) {
    scaling_note.textContent = note;
    scaling_note.hidden = !note;
    clearTimeout(note_timer);
    if (note) note_timer = setTimeout(() => { scaling_note.hidden = true; }, note_shown_ms);
}
document.addEventListener('fullscreenchange', scan_lines_note_changed);
set_scaling(scaling);
const toggle_scaling = () => set_scaling(scaling === 'vga' ? 'sharp' : 'vga');

// The 2D canvas holds a whole multiple of the frame that fits its box; the browser scales
// that last bit to the box. Pixels stay sharp and even.
function fit_canvas() {
    if (presenter.fit) {
        if (presenter.fit()) drawn_frame_number = -1;
        scan_lines_note_changed();
        return;
    }
    const ratio = window.devicePixelRatio || 1;
    const width = frame_width * Math.max(1, Math.floor(canvas.clientWidth * ratio / frame_width));
    const height = frame_height * Math.max(1, Math.floor(canvas.clientHeight * ratio / frame_height));
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        drawn_frame_number = -1;
    }
}

function draw_frame() {
    place_canvas();  // should a change of the page's size have slipped past the observer
    fit_canvas();
    if (newest_frame === null) return;
    if (hook.holdCanvas && drawn_frame_number >= 0) {
        // The presenter says once which frame it holds (it may draw in a worker), a paused
        // show's frame too.
        if (!hold_reported && presenter.report) presenter.report();
        hold_reported = true;
        return;
    }
    if (newest_frame_number === drawn_frame_number) return;
    hold_reported = false;
    const began = performance.now();
    presenter.draw(newest_frame, frame_width, frame_height, newest_frame_number);
    hook.drawBusyMs += performance.now() - began;
    drawn_frame_number = newest_frame_number;
    if (presenter.name === '2d') hook.drawnFrame = drawn_frame_number;
    if (hook.firstFrameMs === null) hook.firstFrameMs = performance.now();
    ++hook.drawnFrames;
}

// Each display refresh shows the newest complete frame, whatever the show's 70.086 Hz.
function draw_newest_frame() {
    animation = requestAnimationFrame(draw_newest_frame);
    draw_frame();
}

// The frame on the screen as the desktop saves it: an indexed PNG, the frame's 64000 palette
// indices with its 256 colours, downloaded under the name the desktop gives its screenshots
// (frames numbered from 0 over both shows, as the capture tool numbers them). It is the newest
// frame presented, the one the page draws.
function save_frame() {
    if (!newest_frame) return;
    const name = 'tornpaper-frame-' + String(newest_frame_number).padStart(6, '0') + '.png';
    indexed_png(newest_frame, frame_width, frame_height).then((png) => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(png);
        link.download = name;
        link.click();
        hook.savedFrames.push(name);
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);  // the download has it by then
    });
}

// A PNG of colour type 3 (palette), 8 bits a pixel: IHDR, PLTE, IDAT and IEND. Each row is
// filtered with None; the image data is deflated by the browser's own CompressionStream,
// or, where it has none, stored in uncompressed deflate blocks.
const crc_table = Uint32Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});
function png_chunk(type, data) {
    const chunk = new Uint8Array(12 + data.length);
    const view = new DataView(chunk.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; ++i) chunk[4 + i] = type.charCodeAt(i);
    chunk.set(data, 8);
    let crc = 0xFFFFFFFF;
    for (let i = 4; i < 8 + data.length; ++i) crc = crc_table[(crc ^ chunk[i]) & 255] ^ (crc >>> 8);
    view.setUint32(8 + data.length, (crc ^ 0xFFFFFFFF) >>> 0);
    return chunk;
}
// The zlib stream of `bytes` in stored blocks, with its Adler-32.
function stored_zlib(bytes) {
    const blocks = Math.max(1, Math.ceil(bytes.length / 65535));
    const out = new Uint8Array(2 + bytes.length + 5 * blocks + 4);
    out.set([0x78, 0x01]);
    let at = 2;
    for (let block = 0; block < blocks; ++block) {
        const part = bytes.subarray(block * 65535, (block + 1) * 65535);
        out.set([block === blocks - 1 ? 1 : 0, part.length & 255, part.length >> 8,
                 ~part.length & 255, (~part.length >> 8) & 255], at);
        out.set(part, at + 5);
        at += 5 + part.length;
    }
    let a = 1, b = 0;
    for (const byte of bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    new DataView(out.buffer).setUint32(at, ((b << 16) | a) >>> 0);
    return out;
}
async function zlib_stream(bytes) {
    if (typeof CompressionStream === 'undefined') return stored_zlib(bytes);
    const deflated = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Uint8Array(await new Response(deflated).arrayBuffer());
}
async function indexed_png({indices, palette}, width, height) {
    const header = new Uint8Array(13);
    const view = new DataView(header.buffer);
    view.setUint32(0, width);
    view.setUint32(4, height);
    header.set([8, 3, 0, 0, 0], 8);  // 8 bits, palette, deflate, adaptive filters, no interlace
    const colours = new Uint8Array(256 * 3);
    for (let i = 0; i < 256; ++i) colours.set(palette.subarray(4 * i, 4 * i + 3), 3 * i);
    const rows = new Uint8Array((width + 1) * height);  // each row: filter 0, then its indices
    for (let y = 0; y < height; ++y) rows.set(indices.subarray(y * width, (y + 1) * width), y * (width + 1) + 1);
    const signature = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);
    return new Blob([signature, png_chunk('IHDR', header), png_chunk('PLTE', colours),
                     png_chunk('IDAT', await zlib_stream(rows)), png_chunk('IEND', new Uint8Array(0))],
                    {type: 'image/png'});
}
