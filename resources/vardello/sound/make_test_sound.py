#!/usr/bin/env python3
"""Writes upsevent_test.wav: a short two-note chime (8 kHz, 16-bit mono) for the listening test.

The committed file was made with this script; run it again only to change the sound.
"""
import math
import struct
import sys
import wave

RATE = 8000


def note(freq, seconds, volume=0.5):
    frames = int(RATE * seconds)
    out = []
    for i in range(frames):
        t = i / RATE
        envelope = math.exp(-4.0 * t / seconds)  # a bell-like decay
        attack = min(1.0, i / (RATE * 0.01))
        out.append(volume * attack * envelope * math.sin(2 * math.pi * freq * t))
    return out


def main(path):
    samples = note(880.0, 0.25) + note(660.0, 0.35)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "upsevent_test.wav")
