#!/usr/bin/env python3
"""Writes the wizard's mode illustrations, one SVG per key of its image list: the analyzer's
picture prefix, the bar position (0 Top, 1 Right, 2 Bottom, 3 Left), "_" and the mode. Each
shows a small folder window with the bar on its side, tabs of the kind the mode proposes, and a
sign of what the mode looks at. Run it here after changing a drawing; the SVGs are the sources
the build rasterizes."""
import os

W, H = 128, 96
FONT = 'font-family="Tahoma, Verdana, DejaVu Sans, sans-serif" font-size="7"'

# Signs, drawn in a 32 by 32 box.
PERSON = ('<circle cx="16" cy="10" r="6" fill="#e2b287" stroke="#7a4e26"/>'
          '<path d="M5 30c0-9 5-12 11-12s11 3 11 12z" fill="#3f74c4" stroke="#20457a"/>')
WORDS = ('<path d="M3 27l8-22h3l8 22h-4l-2-6h-8l-2 6zM10.5 17.5h6l-3-9z" fill="#20457a"/>'
         '<path d="M23 15h7v13h-7z" fill="none"/><text x="21" y="28" font-family="DejaVu Sans, sans-serif" font-size="13" font-weight="bold" fill="#c05a10">a</text>')
KEYWORDS = ('<rect x="3.5" y="6.5" width="25" height="20" fill="#ffffff" stroke="#4a5a78"/>'
            '<path d="M7 11.5h18M7 16.5h12M7 21.5h15" stroke="#8fa7c4" stroke-width="2"/>'
            '<path d="M27 3l4 4-12 12-5 1 1-5z" fill="#f5c242" stroke="#6b4c00"/>')
STATUS = ('<path d="M2.5 8.5h20v14h-20z" fill="#ffffff" stroke="#4a5a78"/>'
          '<path d="M2.5 8.5l10 7 10-7" fill="none" stroke="#4a5a78"/>'
          '<path d="M24.5 4.5v24" stroke="#555555" stroke-width="1.5"/>'
          '<path d="M25 4.5h6l-2 3.5 2 3.5h-6z" fill="#d02020"/>'
          '<path d="M8 23c-3 6 5 7 6 2l2-6" fill="none" stroke="#555555" stroke-width="1.5"/>')
VIEWS = ('<rect x="2.5" y="4.5" width="27" height="23" fill="#ffffff" stroke="#4a5a78"/>'
         '<rect x="2.5" y="4.5" width="27" height="5" fill="#c9d6ea" stroke="#4a5a78"/>'
         '<path d="M2.5 14.5h27M2.5 19.5h27M2.5 24.5h27M11.5 9.5v18" stroke="#a7b4c7"/>'
         '<path d="M14 16l6 0M14 21h10" stroke="#3f74c4" stroke-width="2"/>')
ALPHABET = ('<text x="1" y="22" font-family="DejaVu Sans, sans-serif" font-size="14" '
            'font-weight="bold" fill="#20457a">A</text><text x="11" y="27" font-family="DejaVu Sans, '
            'sans-serif" font-size="14" font-weight="bold" fill="#c05a10">B</text><text x="21" y="22" '
            'font-family="DejaVu Sans, sans-serif" font-size="14" font-weight="bold" fill="#1b8a1b">C</text>')
COMPANY = ('<path d="M4.5 30.5v-22h12v22z" fill="#b9c6d8" stroke="#43536b"/>'
           '<path d="M16.5 30.5v-14h11v14z" fill="#9fb0c8" stroke="#43536b"/>'
           '<g fill="#ffe27a"><rect x="7" y="11" width="3" height="3"/><rect x="11" y="11" width="3" height="3"/>'
           '<rect x="7" y="17" width="3" height="3"/><rect x="11" y="17" width="3" height="3"/>'
           '<rect x="19" y="19" width="3" height="3"/><rect x="23" y="19" width="3" height="3"/>'
           '<rect x="19" y="25" width="3" height="3"/><rect x="23" y="25" width="3" height="3"/></g>'
           '<path d="M2 30.5h28" stroke="#43536b"/>')
GLOBE = ('<circle cx="16" cy="16" r="13" fill="#5a9be0" stroke="#20457a"/>'
         '<path d="M8 8c4 1 5 4 3 6s1 5 4 5 2 4 0 7M20 5c-1 3 2 4 4 4s3 4 1 6 1 4 3 4" fill="#5cb85c" stroke="#2d7a2d"/>'
         '<path d="M3 16h26M16 3c-6 7-6 19 0 26M16 3c6 7 6 19 0 26" fill="none" stroke="#20457a" stroke-opacity="0.5"/>')
CITY = ('<path d="M2.5 30.5v-10l6-6 6 6v10z" fill="#f0d9a8" stroke="#6b4c1a"/>'
        '<path d="M1 21l7.5-7.5 7.5 7.5" fill="none" stroke="#b03a2a" stroke-width="2"/>'
        '<path d="M15.5 30.5v-22h6v-4h3v4h3v22z" fill="#c9d4e2" stroke="#43536b"/>'
        '<g fill="#3f74c4"><rect x="18" y="12" width="2" height="3"/><rect x="23" y="12" width="2" height="3"/>'
        '<rect x="18" y="18" width="2" height="3"/><rect x="23" y="18" width="2" height="3"/></g>'
        '<rect x="6.5" y="24.5" width="4" height="6" fill="#8a5a2a"/>')
PIN = ('<ellipse cx="16" cy="29" rx="8" ry="2" fill="#000000" opacity="0.2"/>'
       '<path d="M16 29c-2-6-9-10-9-17a9 9 0 0 1 18 0c0 7-7 11-9 17z" fill="#d23b2f" stroke="#7a1a12"/>'
       '<circle cx="16" cy="12" r="3.5" fill="#ffffff"/>')
CATEGORIES = ('<rect x="3.5" y="3.5" width="11" height="11" fill="#d23b2f" stroke="#7a1a12"/>'
              '<rect x="17.5" y="3.5" width="11" height="11" fill="#3f74c4" stroke="#20457a"/>'
              '<rect x="3.5" y="17.5" width="11" height="11" fill="#5cb85c" stroke="#2d7a2d"/>'
              '<rect x="17.5" y="17.5" width="11" height="11" fill="#f5c242" stroke="#8a6a00"/>')
LABELS = ('<path d="M2.5 6.5h17l6 5-6 5h-17z" fill="#f08a2a" stroke="#7a3e00"/>'
          '<path d="M6.5 15.5h17l6 5-6 5h-17z" fill="#8fc9f0" stroke="#20457a"/>'
          '<circle cx="6" cy="11.5" r="1.5" fill="#ffffff"/><circle cx="10" cy="20.5" r="1.5" fill="#ffffff"/>')
TASK_STATUS = ('<rect x="3.5" y="4.5" width="25" height="25" fill="#ffffff" stroke="#4a5a78"/>'
               '<rect x="6.5" y="8.5" width="6" height="6" fill="#ffffff" stroke="#4a5a78"/>'
               '<path d="M7.5 11l2 2.5 4-6" fill="none" stroke="#1b8a1b" stroke-width="2"/>'
               '<rect x="6.5" y="18.5" width="6" height="6" fill="#ffffff" stroke="#4a5a78"/>'
               '<path d="M15 11.5h10M15 21.5h10" stroke="#8fa7c4" stroke-width="2"/>')
NOTE_COLORS = ('<path d="M2.5 4.5h15v15h-15z" fill="#fff27a" stroke="#8a7a00"/>'
               '<path d="M8.5 10.5h15v15h-15z" fill="#9fd4f5" stroke="#20457a"/>'
               '<path d="M14.5 16.5h15v13h-15z" fill="#f5a9c8" stroke="#8a2a54"/>')

ALL_VIEWS = (VIEWS, ["Messages", "By Sender", "Unread"])
MODES = {
    "M": [(PERSON, ["All", "Ann", "Bob"]), (WORDS, ["All", "report", "budget"]),
          (KEYWORDS, ["All", "urgent", "invoice"]), (STATUS, ["All", "Unread", "Flagged"]),
          ALL_VIEWS],
    "C": [(ALPHABET, ["All", "A", "B", "C", "D"]), (COMPANY, ["All", "Acme", "Zenco"]),
          (GLOBE, ["All", "France", "Italy"]), (CITY, ["All", "Paris", "Rome"]), ALL_VIEWS],
    "A": [(PERSON, ["All", "Ann", "Bob"]), (PIN, ["All", "Room 1", "Hall"]),
          (CATEGORIES, ["All", "Business", "Travel"]), (LABELS, ["All", "Important", "Personal"]),
          ALL_VIEWS],
    "T": [(PERSON, ["All", "Ann", "Bob"]), (CATEGORIES, ["All", "Business", "Travel"]),
          (TASK_STATUS, ["All", "Completed", "Deferred"]), ALL_VIEWS],
    "N": [(CATEGORIES, ["All", "Business", "Travel"]), (NOTE_COLORS, ["All", "Yellow", "Blue"]),
          ALL_VIEWS],
}
POSITIONS = ["Top", "Right", "Bottom", "Left"]

# The window's content area, and the bar's depth.
X0, Y0, X1, Y1 = 4, 16, 124, 92
BAR = 12


def tab_width(caption):
    return max(14, int(len(caption) * 4.6) + 8)


def tabs(position, captions):
    out = []
    horizontal = position in (0, 2)
    at = (X0 + 2) if horizontal else (Y0 + 2)
    end = (X1 - 2) if horizontal else (Y1 - 2)
    for i, caption in enumerate(captions):
        length = tab_width(caption)
        if at + length > end:
            break
        # The first value is the one selected, "All" aside, as a person would see it.
        selected = i == (1 if len(captions) > 1 and captions[0] == "All" else 0)
        fill = "#ffd27a" if selected else "#e9e6dd"
        stroke = "#a4570a" if selected else "#8c8878"
        if position == 0:
            x, y, w, h = at, Y0, length, BAR
        elif position == 2:
            x, y, w, h = at, Y1 - BAR, length, BAR
        elif position == 1:
            x, y, w, h = X1 - BAR, at, BAR, length
        else:
            x, y, w, h = X0, at, BAR, length
        out.append(f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" rx="1.5" '
                   f'fill="{fill}" stroke="{stroke}"/>')
        if horizontal:
            out.append(f'<text x="{x + w / 2}" y="{y + 8.5}" text-anchor="middle" {FONT}>{caption}</text>')
        else:
            # Rotated text grows away from its baseline: to the right on the right bar, to the
            # left on the left one.
            cx, cy = x + w / 2 + (-2.5 if position == 1 else 2.5), y + h / 2
            angle = 90 if position == 1 else -90
            out.append(f'<text x="{cx}" y="{cy}" text-anchor="middle" transform="rotate({angle} {cx} {cy})" '
                       f'{FONT}>{caption}</text>')
        at += length + 1
    return "".join(out)


def picture(position, sign, captions):
    left = X0 + (BAR if position == 3 else 0)
    right = X1 - (BAR if position == 1 else 0)
    top = Y0 + (BAR if position == 0 else 0)
    bottom = Y1 - (BAR if position == 2 else 0)
    rows = "".join(f'<path d="M{left + 3} {y + 0.5}h{right - left - 6}" stroke="#c9d2de"/>'
                   for y in range(top + 6, bottom - 2, 7))
    cx, cy = (left + right) / 2, (top + bottom) / 2
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n'
            f'  <!-- The wizard: {POSITIONS[position]} bar, tabs such as {", ".join(captions[1:])}. -->\n'
            '  <defs><linearGradient id="title" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#0a246a"/><stop offset="1" stop-color="#a6caf0"/></linearGradient></defs>\n'
            f'  <rect x="0.5" y="0.5" width="{W - 1}" height="{H - 1}" fill="#d4d0c8" stroke="#404040"/>\n'
            f'  <path d="M1.5 {H - 1.5}V1.5H{W - 1.5}" fill="none" stroke="#ffffff"/>\n'
            f'  <rect x="3" y="3" width="{W - 6}" height="10" fill="url(#title)"/>\n'
            f'  <rect x="{X0 + 0.5}" y="{Y0 + 0.5}" width="{X1 - X0 - 1}" height="{Y1 - Y0 - 1}" fill="#ffffff" stroke="#808080"/>\n'
            f'  {rows}\n'
            f'  <rect x="{left + 0.5}" y="{top + 0.5}" width="{right - left - 1}" height="{bottom - top - 1}" '
            'fill="none" stroke="#808080"/>\n'
            f'  {tabs(position, captions)}\n'
            f'  <circle cx="{cx}" cy="{cy}" r="21" fill="#ffffff" stroke="#b8c4d6"/>\n'
            f'  <g transform="translate({cx - 16} {cy - 16})">{sign}</g>\n'
            '</svg>\n')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for prefix, modes in MODES.items():
        for position in range(4):
            for mode, (sign, captions) in enumerate(modes):
                with open(os.path.join(here, f"{prefix}{position}_{mode}.svg"), "w") as out:
                    out.write(picture(position, sign, captions))


if __name__ == "__main__":
    main()
