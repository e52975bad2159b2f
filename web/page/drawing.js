// The picture: the presenters that put a frame on the canvas, the scaling, the canvas's store
// and the drawing at each display refresh, and Ctrl+S's PNG of the frame.
//
// A presenter puts a frame, {indices, palette} (its palette indices, rows from the top, and
// 256 colours as RGBA), on the canvas: draw(frame, width, height, number), clear(). This is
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
        const pixels = new Uint32Array(image.data.buffer);
        const colours = new Uint32Array(frame.palette.buffer, frame.palette.byteOffset, 256);
        const indices = frame.indices;
        for (let i = 0; i < pixels.length; ++i) pixels[i] = colours[indices[i]];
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
}
set_scaling(scaling);
const toggle_scaling = () => set_scaling(scaling === 'vga' ? 'sharp' : 'vga');

// The 2D canvas holds a whole multiple of the frame that fits its box; the browser scales
// that last bit to the box. Pixels stay sharp and even.
function fit_canvas() {
    if (presenter.fit) {
        if (presenter.fit()) drawn_frame_number = -1;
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
    if (newest_frame === null || newest_frame_number === drawn_frame_number) return;
    if (hook.holdCanvas && drawn_frame_number >= 0) {
        // The presenter says once which frame it holds (it may draw in a worker).
        if (!hold_reported && presenter.report) presenter.report();
        hold_reported = true;
        return;
    }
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

// The frame on the screen as a PNG of its own pixels, downloaded under the name the
// desktop gives its screenshots (frames numbered from 0 over both shows, as the capture
// tool numbers them). It is the newest frame presented, the one the page draws.
function save_frame() {
    if (!newest_frame) return;
    const name = 'tornpaper-frame-' + String(newest_frame_number).padStart(6, '0') + '.png';
    frame_picture()(newest_frame, frame_width, frame_height).toBlob((png) => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(png);
        link.download = name;
        link.click();
        hook.savedFrames.push(name);
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);  // the download has it by then
    }, 'image/png');
}
