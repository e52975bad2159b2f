#!/usr/bin/env bash
# Ctrl+A switches between the chip's sound and the AdLib card's while the song plays, from the
# next audio buffer on, sample for sample what render_music gives for each; the window remembers
# the sound it played last and the next start plays it; --sound chooses it at the start.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
config=$XDG_CONFIG_HOME/$(basename "$intro")/window
"$render_music" "$work/chip.wav" >/dev/null
"$render_music" --sound card "$work/card.wav" >/dev/null
one_second=49716

# switch_while_playing BEFORE AFTER: the song is heard as BEFORE, Ctrl+A, then as AFTER.
switch_while_playing() {
    start_intro
    wait_for_window
    wait_for_more_audio 2
    press ctrl+a
    wait_until "Ctrl+A did not switch to the $2's sound" has_line "^[a-z-]+: sound $2$" "$work/stderr"
    wait_for_more_audio 2
    press Escape
    expect_clean_end
    local heard
    heard=$("$sound_probe" sound-switch "$work/audio.raw" "$work/$1.wav" "$work/$2.wav") ||
        fail "not the $1's sound, then the $2's: $heard"
    echo "$1, then $2: $heard"
    read -r -a counts <<<"${heard//[^0-9 ]/}"
    if [ "${counts[1]}" -lt "$one_second" ] || [ "${counts[2]}" -lt "$one_second" ]; then
        fail "less than a second of each sound: $heard"
    fi
    grep -qx "sound $2" "$config" || fail "the window remembers: $(cat "$config")"
}

fail_context="the chip, then the card"
switch_while_playing chip card
fail_context="the remembered card, then the chip"
switch_while_playing card chip
fail_context="--sound card over the remembered chip"
intro_args=(--sound card)
switch_while_playing card chip
