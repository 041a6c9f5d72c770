#!/usr/bin/env python3
"""Synthesises the game's music and sound effects as mono 22050 Hz Ogg Vorbis files.

The samples are rendered as 16-bit WAV and encoded by oggenc (Debian's vorbis-tools) with a fixed
stream serial, so the output is the same bytes every run; it is committed, so a build never runs
this. --check decodes the files back with oggdec.
  python3 tools/gen_audio.py [--out assets/Audio]   write every file
  python3 tools/gen_audio.py --check [--out DIR]    report format, length, peak and loop seams
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import tempfile
import wave

SR = 22050
TAU = 2.0 * math.pi
PEAK = 10.0 ** (-3.0 / 20.0)  # -3 dBFS
# Vorbis quality: q3 keeps the synthesised tones clean at about 45 kbit/s mono, a twelfth of the WAV.
QUALITY = 3


def hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def attack_release(t, attack, held, release):
    """Linear attack, then hold, then a squared fall to zero over `release` after `held`."""
    level = min(1.0, t / attack) if attack > 0 else 1.0
    if t <= held:
        return level
    start = min(1.0, held / attack) if attack > 0 else 1.0
    x = (t - held) / release
    return 0.0 if x >= 1.0 else start * (1.0 - x) ** 2


# --- voices: each returns one note's samples, release tail included, starting and ending at zero.


def voice_pad(freq, held):
    """Warm sustained chord tone: soft harmonics plus a detuned twin for slow chorus."""
    attack, release = 0.45, 0.9
    n = int((held + release) * SR)
    fa, fb = freq * 1.0023, freq / 1.0023
    out = []
    for i in range(n):
        t = i / SR
        e = attack_release(t, attack, held, release)
        pa, pb = TAU * fa * t, TAU * fb * t
        s = (math.sin(pa) + 0.3 * math.sin(2 * pa) + 0.1 * math.sin(3 * pa) +
             math.sin(pb) + 0.25 * math.sin(2 * pb))
        out.append(0.4 * e * s)
    return out


def voice_epiano(freq, held):
    """Soft FM electric piano: bright strike that mellows as the modulation index decays."""
    release = 0.25
    n = int((held + release) * SR)
    out = []
    for i in range(n):
        t = i / SR
        e = attack_release(t, 0.004, held, release) * math.exp(-t / 1.1)
        index = 0.25 + 1.3 * math.exp(-t / 0.22)
        p = TAU * freq * t
        s = math.sin(p + index * math.sin(p)) + 0.12 * math.sin(3 * p) * math.exp(-t / 0.07)
        out.append(e * s)
    return out


def voice_marimba(freq, held):
    """Wooden pluck that rings on past short notes; the overtone dies almost at once."""
    length = max(held, 0.45) + 0.35
    n = int(length * SR)
    out = []
    for i in range(n):
        t = i / SR
        e = attack_release(t, 0.0015, length - 0.12, 0.12)
        p = TAU * freq * t
        s = math.sin(p) * math.exp(-t / 0.32) + 0.28 * math.sin(3.93 * p) * math.exp(-t / 0.045)
        out.append(e * s)
    return out


def voice_musicbox(freq, held):
    """Music-box tine: pure tone with a quick upper partial and a long gentle decay."""
    length = held + 1.1
    n = int(length * SR)
    out = []
    for i in range(n):
        t = i / SR
        e = attack_release(t, 0.002, length - 0.2, 0.2)
        p = TAU * freq * t
        s = (math.sin(p) * math.exp(-t / 1.3) + 0.25 * math.sin(2 * p) * math.exp(-t / 0.45) +
             0.08 * math.sin(5 * p) * math.exp(-t / 0.12))
        out.append(e * s)
    return out


def voice_bass(freq, held):
    """Round bass: fundamental with a little second harmonic so small speakers still carry it."""
    release = 0.12
    n = int((held + release) * SR)
    out = []
    for i in range(n):
        t = i / SR
        e = attack_release(t, 0.008, held, release) * (0.55 + 0.45 * math.exp(-t / 0.25))
        p = TAU * freq * t
        out.append(e * (math.sin(p) + 0.35 * math.sin(2 * p) + 0.1 * math.sin(3 * p)))
    return out


def voice_kick():
    """Soft kick: a short sine dropping from about 130 Hz to 52 Hz."""
    n = int(0.28 * SR)
    out, phase = [], 0.0
    for i in range(n):
        t = i / SR
        phase += TAU * (52.0 + 80.0 * math.exp(-t / 0.025)) / SR
        out.append(math.sin(phase) * math.exp(-t / 0.09) * min(1.0, t / 0.002))
    return out


def noise_burst(rng, seconds, decay):
    """Shaker tick: white noise band-passed around a quarter of the rate (x[n] - x[n-2])."""
    n = int(seconds * SR)
    out, prev1, prev2 = [], 0.0, 0.0
    for i in range(n):
        t = i / SR
        x = rng.random() * 2.0 - 1.0
        out.append(0.5 * (x - prev2) * min(1.0, t / 0.004) * math.exp(-t / decay))
        prev2, prev1 = prev1, x
    return out


VOICES = {
    "pad": voice_pad,
    "epiano": voice_epiano,
    "marimba": voice_marimba,
    "musicbox": voice_musicbox,
    "bass": voice_bass,
}


class LoopBuffer:
    """Circular mix buffer: a tail that runs past the end lands at the start, so the loop joins."""

    def __init__(self, seconds):
        self.n = int(round(seconds * SR))
        self.data = [0.0] * self.n

    def add(self, start_s, samples, gain):
        i0 = int(round(start_s * SR))
        n, data = self.n, self.data
        for k, s in enumerate(samples):
            data[(i0 + k) % n] += s * gain


def circular_echo(data, delay_s, feedback, taps, mix):
    n, d = len(data), int(round(delay_s * SR))
    out = list(data)
    for k in range(1, taps + 1):
        g = mix * feedback ** (k - 1)
        shift = k * d
        for i in range(n):
            out[i] += g * data[(i - shift) % n]
    return out


def render_song(song):
    beat = 60.0 / song["bpm"]
    bar_beats = song["meter"]
    chords = song["chords"]
    total_beats = bar_beats * len(chords)
    main, lead = LoopBuffer(total_beats * beat), LoopBuffer(total_beats * beat)
    rng = random.Random(song["seed"])

    for bar, (voicing, root) in enumerate(chords):
        b0 = bar * bar_beats
        for m in voicing:
            main.add(b0 * beat, voice_pad(hz(m), bar_beats * beat), song["pad_gain"])
        for off, dur, interval, gain in song["bass"]:
            notes = voice_bass(hz(root + interval), dur * beat)
            main.add((b0 + off) * beat, notes, song["bass_gain"] * gain)
        for off, dur, pick, shift, gain in song["comp"]:
            picked = voicing if pick is None else [voicing[pick % len(voicing)]]
            for m in picked:
                notes = VOICES[song["comp_voice"]](hz(m + shift), dur * beat)
                main.add((b0 + off) * beat, notes, song["comp_gain"] * gain)
        for off, kind, gain in song.get("drums", []):
            if kind == "kick":
                notes = voice_kick()
            else:
                notes = noise_burst(rng, 0.07, 0.018)
            main.add((b0 + off) * beat, notes, gain)

    pos = 0.0
    voice = VOICES[song["lead_voice"]]
    for dur, m in song["melody"]:
        if m is not None:
            accent = 1.0 if abs(pos % bar_beats) < 1e-9 else 0.85
            lead.add(pos * beat, voice(hz(m), dur * beat * 0.92), song["lead_gain"] * accent)
        pos += dur
    if abs(pos - total_beats) > 1e-9:
        raise ValueError("%s: melody has %g beats, chords %g" % (song["name"], pos, total_beats))

    wet = circular_echo(lead.data, song["echo_beats"] * beat, 0.35, 3, 0.3)
    return [a + b for a, b in zip(main.data, wet)]


# Note numbers: C4 = 60. Melody entries are (beats, note or None for a rest).

BGM0 = {  # menu: warm F major, 100 BPM, 8 bars = 19.2 s
    "name": "bgm0", "bpm": 100, "meter": 4, "seed": 100,
    "chords": [([53, 57, 60], 41), ([57, 60, 64], 45), ([53, 58, 62], 46), ([52, 55, 60], 48),
               ([53, 57, 60], 41), ([53, 57, 62], 38), ([53, 58, 62], 46), ([52, 55, 60], 48)],
    "melody": [(1, 69), (1, 72), (1.5, 77), (0.5, 76),
               (1, 76), (1, 72), (2, 69),
               (1, 74), (1, 77), (1, 74), (1, 70),
               (1.5, 72), (0.5, 70), (1, 69), (1, 67),
               (1, 69), (1, 72), (1, 77), (1, 79),
               (1.5, 81), (0.5, 79), (1, 77), (1, 74),
               (1, 74), (0.5, 77), (0.5, 76), (1, 74), (1, 70),
               (2, 72), (1, 64), (1, 67)],
    "lead_voice": "epiano", "lead_gain": 0.42, "echo_beats": 0.75,
    "pad_gain": 0.09, "bass_gain": 0.3,
    "bass": [(0, 1.5, 0, 1.0), (1.5, 0.5, 0, 0.6), (2, 1.8, 7, 0.85)],
    "comp_voice": "musicbox", "comp_gain": 0.07,
    "comp": [(0.5, 0.4, 0, 12, 1.0), (1.5, 0.4, 1, 12, 0.9), (2.5, 0.4, 2, 12, 1.0),
             (3.5, 0.4, 1, 12, 0.9)],
}

BGM1 = {  # play: curious, bouncy C major, 120 BPM, 8 bars = 16 s
    "name": "bgm1", "bpm": 120, "meter": 4, "seed": 101,
    "chords": [([60, 64, 67], 48), ([57, 60, 64], 45), ([53, 57, 62], 50), ([55, 59, 62], 43),
               ([60, 64, 67], 48), ([55, 61, 64], 45), ([53, 57, 62], 50), ([55, 59, 65], 43)],
    "melody": [(0.5, 67), (0.5, 72), (0.5, 76), (0.5, 79), (0.5, None), (0.5, 76), (1, 72),
               (0.5, None), (0.5, 69), (0.5, 72), (0.5, 76), (1, 81), (0.5, 79), (0.5, 76),
               (0.5, 74), (0.5, 77), (0.5, 81), (0.5, 77), (0.5, None), (0.5, 74), (1, 69),
               (0.5, 71), (0.5, 74), (0.5, 79), (0.5, 74), (1, 77), (1, None),
               (0.5, 67), (0.5, 72), (0.5, 76), (0.5, 79), (0.5, 84), (0.5, None), (1, 79),
               (0.5, None), (0.5, 73), (0.5, 76), (0.5, 79), (1, 81), (0.5, 79), (0.5, 76),
               (0.5, 77), (0.5, 76), (0.5, 74), (0.5, 72), (1, 74), (0.5, 77), (0.5, 81),
               (1, 79), (0.5, 77), (0.5, 74), (1, 71), (1, None)],
    "lead_voice": "marimba", "lead_gain": 0.5, "echo_beats": 0.75,
    "pad_gain": 0.05, "bass_gain": 0.32,
    "bass": [(0, 0.45, 0, 1.0), (1, 0.45, 7, 0.75), (2, 0.45, 0, 0.9), (2.5, 0.45, 12, 0.55),
             (3, 0.45, 7, 0.75)],
    "comp_voice": "marimba", "comp_gain": 0.06,
    "comp": [(0.5, 0.2, None, 0, 1.0), (1.5, 0.2, None, 0, 0.8), (2.5, 0.2, None, 0, 1.0),
             (3.5, 0.2, None, 0, 0.8)],
    "drums": [(0, "kick", 0.22), (2, "kick", 0.18)] +
             [(k * 0.5, "shaker", 0.05 if k % 2 else 0.03) for k in range(8)],
}

BGM2 = {  # memory: tender 3/4 in C with a borrowed F minor, 90 BPM, 8 bars = 16 s
    "name": "bgm2", "bpm": 90, "meter": 3, "seed": 102,
    "chords": [([60, 64, 67], 48), ([59, 64, 67], 40), ([57, 60, 64], 45), ([57, 60, 65], 41),
               ([60, 64, 67], 48), ([59, 62, 67], 43), ([57, 60, 65], 41), ([56, 60, 65], 41)],
    "melody": [(2, 76), (1, 74),
               (2, 71), (1, 72),
               (2, 69), (1, 76),
               (2, 72), (1, 74),
               (2, 76), (1, 79),
               (1.5, 74), (0.5, 76), (1, 74),
               (2, 72), (1, 69),
               (2, 68), (1, 67)],
    "lead_voice": "musicbox", "lead_gain": 0.5, "echo_beats": 1.0,
    "pad_gain": 0.1, "bass_gain": 0.3,
    "bass": [(0, 2.7, 0, 1.0)],
    "comp_voice": "epiano", "comp_gain": 0.07,
    "comp": [(1, 0.8, None, 0, 1.0), (2, 0.8, None, 0, 0.8)],
}


# --- sound effects: one-shots, so their edges are faded and they need not loop.


def tone(freq_of_t, seconds, amp_of_t, partials=((1, 1.0),)):
    """A tone whose pitch and level follow functions of time; phase is integrated for glides."""
    n = int(seconds * SR)
    out, phase = [], 0.0
    for i in range(n):
        t = i / SR
        phase += TAU * freq_of_t(t) / SR
        out.append(amp_of_t(t) * sum(a * math.sin(k * phase) for k, a in partials))
    return out


def place(buf, start_s, samples, gain=1.0):
    i0 = int(round(start_s * SR))
    for k, s in enumerate(samples):
        if i0 + k < len(buf):
            buf[i0 + k] += s * gain


def bell(freq, seconds, decay):
    return tone(lambda t: freq, seconds,
                lambda t: min(1.0, t / 0.002) * math.exp(-t / decay),
                ((1, 1.0), (2, 0.3), (3, 0.12)))


def se_click():
    return tone(lambda t: 700.0 + 900.0 * math.exp(-t / 0.008), 0.09,
                lambda t: min(1.0, t / 0.001) * math.exp(-t / 0.018), ((1, 1.0), (2, 0.15)))


def se_chime():
    buf = [0.0] * int(1.2 * SR)
    for k, m in enumerate([84, 88, 91, 96]):  # C6 E6 G6 C7
        place(buf, k * 0.07, bell(hz(m), 1.2 - k * 0.07, 0.35 + 0.05 * k), 0.6)
    return buf


def se_boing():
    def freq(t):
        return 180.0 + 220.0 * (1.0 - math.exp(-t / 0.04)) + \
            90.0 * math.exp(-t / 0.25) * math.sin(TAU * 11.0 * t)

    return tone(freq, 0.8, lambda t: min(1.0, t / 0.004) * math.exp(-t / 0.28),
                ((1, 1.0), (2, 0.25)))


def se_setback(rng):
    buf = [0.0] * int(1.3 * SR)
    place(buf, 0.0, tone(lambda t: 45.0 + 70.0 * math.exp(-t / 0.03), 0.4,
                         lambda t: min(1.0, t / 0.002) * math.exp(-t / 0.12)), 0.9)
    sigh = tone(lambda t: 330.0 - 110.0 * min(1.0, t / 0.9) + 4.0 * math.sin(TAU * 5.0 * t),
                1.1, lambda t: math.sin(math.pi * min(1.0, t / 1.1)) ** 1.5,
                ((1, 1.0), (2, 0.2), (3, 0.08)))
    place(buf, 0.12, sigh, 0.35)
    breath, lp1, lp2 = [], 0.0, 0.0
    for i in range(int(0.9 * SR)):
        t = i / SR
        lp1 += 0.08 * ((rng.random() * 2.0 - 1.0) - lp1)
        lp2 += 0.08 * (lp1 - lp2)
        breath.append(lp2 * math.sin(math.pi * t / 0.9) ** 2)
    place(buf, 0.1, breath, 0.5)
    return buf


def se_sparkle(rng):
    buf = [0.0] * int(1.0 * SR)
    notes = [81, 84, 88, 91, 93, 96, 100]
    for k, m in enumerate(notes):
        start = k * 0.06 + rng.random() * 0.012
        place(buf, start, bell(hz(m), 1.0 - start, 0.18 + 0.03 * k), 0.45)
    return buf


def se_swish(rng):
    """Paper swish: noise through two swept low-passes, minus its rumble, swelling mid-swipe."""
    n = int(0.45 * SR)
    out, lp1, lp2, rumble = [], 0.0, 0.0, 0.0
    for i in range(n):
        t = i / SR
        x = rng.random() * 2.0 - 1.0
        swell = math.sin(math.pi * t / 0.45)
        cut = 0.04 + 0.22 * swell
        lp1 += cut * (x - lp1)
        lp2 += cut * (lp1 - lp2)
        rumble += 0.02 * (lp2 - rumble)
        out.append((lp2 - rumble) * swell ** 2)
    return out


def se_fanfare():
    buf = [0.0] * int(1.8 * SR)

    def brass(freq, seconds):
        def amp(t):
            return attack_release(t, 0.03, seconds - 0.25, 0.25) * (0.8 + 0.2 * math.exp(-t / 0.1))
        n = int(seconds * SR)
        out = []
        for i in range(n):
            t = i / SR
            p = TAU * freq * t
            index = 0.6 + 1.2 * attack_release(t, 0.05, 0.1, 0.4)
            out.append(amp(t) * math.sin(p + index * math.sin(p)))
        return out

    for start, m, length in [(0.0, 72, 0.2), (0.16, 76, 0.2), (0.32, 79, 0.2), (0.5, 84, 1.3)]:
        place(buf, start, brass(hz(m), length), 0.5)
    for m in (60, 64, 67):
        place(buf, 0.5, brass(hz(m), 1.3), 0.22)
    return buf


def fade_edges(samples, fade_in=0.002, fade_out=0.012):
    n_in, n_out = int(fade_in * SR), int(fade_out * SR)
    out = list(samples)
    for i in range(min(n_in, len(out))):
        out[i] *= i / n_in
    for i in range(min(n_out, len(out))):
        out[-1 - i] *= i / n_out
    return out


def normalise(samples):
    top = max(abs(s) for s in samples)
    return [s * PEAK / top for s in samples] if top > 0 else samples


def write_wav(path, samples):
    frames = struct.pack("<%dh" % len(samples),
                         *(max(-32767, min(32767, int(round(s * 32767)))) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(frames)


def write_ogg(path, samples, serial):
    """Encodes through a WAV in a temporary folder; the serial keeps the stream the same each run."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, samples)
        subprocess.run(["oggenc", "--quiet", "-q", str(QUALITY), "-s", str(serial), "-o", path, wav],
                       check=True)


def read_ogg(path):
    """Decoded 16-bit samples and (channels, sample width, rate), through oggdec."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "out.wav")
        subprocess.run(["oggdec", "--quiet", "-o", wav, path], check=True)
        with wave.open(wav, "rb") as w:
            fmt = (w.getnchannels(), w.getsampwidth(), w.getframerate())
            raw = w.readframes(w.getnframes())
    return struct.unpack("<%dh" % (len(raw) // 2), raw), fmt


def need_tools():
    missing = [t for t in ("oggenc", "oggdec") if not shutil.which(t)]
    if missing:
        raise SystemExit("gen_audio: %s missing (apt-get install vorbis-tools)" % " ".join(missing))


def build_all():
    """Returns (name, samples) for every file; each noisy effect seeds its own generator."""
    files = [(s["name"], normalise(render_song(s))) for s in (BGM0, BGM1, BGM2)]
    effects = [
        ("se0", se_click()),
        ("se1", se_chime()),
        ("se2", se_boing()),
        ("se3", se_setback(random.Random(3))),
        ("se4", se_sparkle(random.Random(4))),
        ("se5", se_swish(random.Random(5))),
        ("se6", se_fanfare()),
    ]
    files += [(name, normalise(fade_edges(s))) for name, s in effects]
    return files


# Vorbis smears an effect's first and last milliseconds a little: an edge counts as faded below
# -30 dBFS.
EDGE = 1024
LIMITS = {"se0": 0.15, "se1": 1.5, "se2": 1.5, "se3": 1.5, "se4": 2.0, "se5": 2.0, "se6": 2.0}


def check(out_dir):
    """Reads the files back: format, duration, peak, and for music the jump across the loop."""
    ok, total = True, 0
    for name in ["bgm0", "bgm1", "bgm2"] + sorted(LIMITS):
        path = os.path.join(out_dir, name + ".ogg")
        x, fmt = read_ogg(path)
        size = os.path.getsize(path)
        total += size
        dur = len(x) / SR
        peak = max(abs(v) for v in x)
        peak_db = 20 * math.log10(peak / 32768.0)
        rms = math.sqrt(sum(v * v for v in x) / len(x))
        rms_db = 20 * math.log10(rms / 32768.0)
        steps = sorted(abs(x[i + 1] - x[i]) for i in range(len(x) - 1))
        p99 = steps[int(0.99 * (len(steps) - 1))]
        problems = []
        if fmt != (1, 2, SR):
            problems.append("format %s" % (fmt,))
        if not -3.5 <= peak_db <= -2.5:
            problems.append("peak")
        if name in LIMITS:
            if dur >= LIMITS[name]:
                problems.append("too long")
            if abs(x[0]) > EDGE or abs(x[-1]) > EDGE:
                problems.append("edge not faded")
            seam = "edges %d/%d" % (x[0], x[-1])
        else:
            jump = abs(x[0] - x[-1])
            if jump > max(p99, 64):
                problems.append("loop seam")
            seam = "loop jump %d (p99 step %d, max %d)" % (jump, p99, steps[-1])
        ok = ok and not problems
        print("%-5s %6.3f s %8d B  peak %6.2f dBFS  rms %6.2f dBFS  %s  %s" %
              (name, dur, size, peak_db, rms_db, seam, "OK" if not problems else problems))
    print("total %d B (%.2f MB)" % (total, total / 1e6))
    return ok


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "Audio"))
    parser.add_argument("--check", action="store_true", help="verify existing files, write nothing")
    args = parser.parse_args()
    need_tools()
    if args.check:
        raise SystemExit(0 if check(args.out) else 1)
    os.makedirs(args.out, exist_ok=True)
    for serial, (name, samples) in enumerate(build_all(), start=1):
        write_ogg(os.path.join(args.out, name + ".ogg"), samples, serial)
        print("wrote %s.ogg (%.2f s)" % (name, len(samples) / SR))


if __name__ == "__main__":
    main()
