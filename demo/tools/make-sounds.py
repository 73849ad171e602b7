#!/usr/bin/env python3
# Writes the demo's music and sounds (small synthesised WAVs) into demo/assets/audio.
# Run it again only to change them; the files are committed.
import math, os, struct, wave

RATE = 22050
OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "audio")


def note(freq, seconds, volume=0.3, decay=3.0):
    n = int(RATE * seconds)
    return [volume * math.exp(-decay * i / RATE) * math.sin(2 * math.pi * freq * i / RATE) for i in range(n)]


def mix(*tracks):
    out = [0.0] * max(len(t) for t in tracks)
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


def tune(freqs, step, volume):
    melody = []
    for f in freqs:
        melody += note(f, step, volume, 4.0)
    return melody


# The garden: a calm C major arpeggio over a low drone, 3.2 s, loops.
garden = mix(tune([262, 330, 392, 523, 392, 330, 294, 349], 0.4, 0.25), note(131, 3.2, 0.12, 0.2))
# The shop: a brisker A minor figure, 3.2 s, loops.
shop = mix(tune([440, 523, 659, 523, 587, 494, 440, 392] * 2, 0.2, 0.22), note(110, 3.2, 0.12, 0.2))
write("garden", garden)
write("shop", shop)
write("buy", mix(note(660, 0.1, 0.35, 10), [0.0] * int(RATE * 0.08) + note(990, 0.25, 0.35, 8)))
