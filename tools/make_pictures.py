#!/usr/bin/python3
"""Draws the program's built-in pictures (splash screens, info-dialog headers,
donation picture) into src/app/widgets/pictures. Run again after a change."""
import os
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "app", "widgets", "pictures")
FONTS = "/usr/share/fonts/truetype"
BLUE = (36, 76, 140)
LIGHT = (226, 234, 246)
INK = (40, 40, 48)


def font(name, size):
    return ImageFont.truetype(os.path.join(FONTS, name), size)


SAMPLES = [("dejavu/DejaVuSerif.ttf", "Aa"), ("dejavu/DejaVuSans-Bold.ttf", "Aa"),
           ("liberation2/LiberationSerif-Italic.ttf", "Aa"), ("dejavu/DejaVuSansMono.ttf", "Aa"),
           ("liberation2/LiberationSans-Regular.ttf", "Aa")]


def splash(subtitle, name):
    img = Image.new("RGB", (420, 260), "white")
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 419, 64], fill=BLUE)
    d.text((24, 10), "Quendel", font=font("dejavu/DejaVuSerif-Bold.ttf", 36), fill="white")
    x = 24
    for path, text in SAMPLES:
        d.rounded_rectangle([x, 92, x + 62, 162], radius=6, fill=LIGHT)
        d.text((x + 31, 127), text, font=font(path, 34), fill=BLUE, anchor="mm")
        x += 76
    d.text((24, 184), subtitle, font=font("dejavu/DejaVuSans.ttf", 15), fill=INK)
    d.text((24, 226), "Orvello", font=font("dejavu/DejaVuSans-Bold.ttf", 13), fill=BLUE)
    d.rectangle([0, 0, 419, 259], outline=BLUE)
    img.save(os.path.join(OUT, name))


def header(title, name):
    # The outermost columns stay plain: the header stretches them to the window's width.
    img = Image.new("RGB", (730, 72), BLUE)
    d = ImageDraw.Draw(img)
    d.text((20, 10), "Quendel", font=font("dejavu/DejaVuSerif-Bold.ttf", 30), fill="white")
    d.text((22, 48), title, font=font("dejavu/DejaVuSans.ttf", 13), fill=LIGHT)
    x = 495
    for path, text in SAMPLES:
        d.text((x, 36), text, font=font(path, 30), fill=LIGHT, anchor="lm")
        x += 46
    img.save(os.path.join(OUT, name))


def donate():
    # Magenta is the panel's transparent colour.
    img = Image.new("RGB", (200, 56), (255, 0, 255))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 199, 55], radius=12, fill=(240, 176, 40), outline=(170, 110, 10),
                        width=2)
    d.text((100, 28), "♥ Donate", font=font("dejavu/DejaVuSans-Bold.ttf", 22), fill=INK,
           anchor="mm")
    img.save(os.path.join(OUT, "donate.png"))


os.makedirs(OUT, exist_ok=True)
splash("Compare your installed fonts side by side", "splash_en.png")
splash("Installierte Schriften nebeneinander vergleichen", "splash_de.png")
header("Font viewer: compare, print and export your fonts", "header_en.png")
header("Schriftenbetrachter: Schriften vergleichen, drucken und exportieren", "header_de.png")
donate()
