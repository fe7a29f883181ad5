#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (corpus/keys, corpus/keys_mix, corpus/screen).

The seeds are binary; this script is their readable source. Run it after
changing the input format of a target.
"""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
PAUSE = {0: 0, 1: 1, 10: 2, 49: 3, 50: 4, 400: 5, 999: 6, 1000: 7}  # pause in ms -> header bits


def reads(*chunks):
    """Key decoder input: (pause in ms, bytes) per read of up to 16 bytes."""
    out = bytearray()
    for pause, data in chunks:
        assert 1 <= len(data) <= 16
        out.append((len(data) - 1) << 4 | PAUSE[pause])
        out += data
    return bytes(out)


KEYS = {
    "game_keys": reads((0, b"wasd\r \n")),
    "arrows": reads((0, b"\x1b[A\x1b[B"), (400, b"\x1b[C\x1b[D")),
    "lone_esc_last": reads((0, b"w"), (400, b"\x1b")),
    "esc_then_late_key": reads((0, b"\x1b"), (400, b"d")),
    "esc_then_key_at_the_wait": reads((0, b"\x1b"), (49, b"[A"), (0, b"\x1b"), (50, b"d")),
    "ss3_function_key": reads((0, b"\x1bOP\x1bOA")),
    "csi_with_parameters": reads((0, b"\x1b[1;5C\x1b[15~")),
    "alt_keys": reads((0, b"\x1bw\x1b\x1b\x1b\xc3\xa9")),
    "utf8": reads((0, b"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80")),
    "sequence_split_across_reads": reads((0, b"\x1b"), (1, b"["), (10, b"1;"), (10, b"2A"), (0, b"s")),
    "broken_sequences": reads((0, b"\x1b[1\rw\xe2\x82d\x80\xbf")),
    "keypad_and_modified_arrows": reads((0, b"\x1bOM\x1bO5A\x1b[1;2B"), (0, b"\x1bOC")),
    "mouse_sgr": reads((0, b"\x1b[<0;7;4M"), (0, b"\x1b[<0;7;4m"), (0, b"\x1b[<64;2;2M"), (10, b"\x1b[<0;1"), (10, b"0;5M")),
    "mouse_old_form": reads((0, b"\x1b[M ad\x1b[M#\x80\xff"), (10, b"\x1b[M "), (400, b"ws")),
    "mouse_urxvt": reads((0, b"\x1b[32;7;4M"), (0, b"\x1b[35;7;4M")),
    "sequences_cut_by_pauses": reads((0, b"\x1b["), (400, b"1;"), (999, b"5A"), (0, b"\x1b[M"), (400, b" "),
                                     (999, b"ad"), (0, b"\x1bO"), (1000, b"A")),
    "alt_with_sequences": reads((0, b"\x1b\x1b[A\x1b\x1bOB"), (0, b"\x1b\x1b[<0;5;5M"), (0, b"\x1b\x1b[M !!"),
                                (10, b"\x1b"), (10, b"\x1b"), (10, b"[C")),
    "tail_after_a_decided_esc": reads((0, b"\x1b"), (50, b"[A"), (0, b"\x1b"), (400, b"[M ab"), (0, b"\x1b"),
                                      (50, b"]0;dw\x07w"), (0, b"\x1b\x1b"), (50, b"OA")),
    "strings": reads((0, b"\x1b]0;my dw\x07"), (0, b"\x1bP>|tmux 3.3a\x1b\\"), (0, b"\x1bX sos \x9c"),
                     (0, b"\x1b^pm\x1b\\\x1b_apc\x07"), (0, b"\x9d0;\xc4\x9c wasd\x9c"), (0, b"\x90dcs\x07\x98s\x1b\\"),
                     (0, b"\x9epm\x07\x9fapc\x9cw")),
    "strings_split_and_broken": reads((0, b"\x1b]52;c;"), (400, b"d2FzZA=="), (999, b"\x1b"), (10, b"\\s"),
                                      (0, b"\x1b]0;d\x1b[A"), (0, b"\x1b]0;d\x1b\x1b"), (50, b"\x1bP"), (1000, b"wd")),
    "c1_bytes_between_keys": reads((0, b"\x9d\xe5\x9ew\x9fa\x90sd\r"), (10, b"\x9b"), (10, b"A\x98s\x9cw")),
    "bracketed_pastes": reads((0, b"\x1b[200~wasd\r"), (0, b"\x1b[201~s"), (0, b"\x1b[200~w"), (400, b"\x1b[20"),
                              (999, b"1~d"), (0, b"\x1b[200~\x1b[201\x1b[A"), (1000, b"w"), (0, b"\x1b"),
                              (50, b"[200~wasd\x1b[201~"), (0, b"a")),
}

# The mixed target only takes choices from its bytes: any bytes make items.
KEYS_MIX = {
    "every_byte_once": bytes(range(256)),
    "every_byte_backwards": bytes(range(255, -1, -1)),
    "strides": bytes((i * 37 + 11) % 256 for i in range(512)),
}

# Screen target operations (see screen_fuzz.cpp): op byte, low 3 bits the kind.
TEXT, NEWLINE, ERASE, CSI, CONTROL, MOVE, COLOUR, TERMINAL = range(8)


def text(s):
    out = bytearray()
    for i in range(0, len(s), 32):
        part = s[i:i + 32]
        out.append((len(part) - 1) << 3 | TEXT)
        out += bytes(ord(c) - 0x20 for c in part)
    return bytes(out)


def move(x, y):
    return bytes([MOVE, x + 4, y + 4])


def colour(attr):
    return bytes([COLOUR, attr])


CLEAR = bytes([1 << 3 | COLOUR])
FRAME = bytes([2 << 3 | TERMINAL])
SUSPEND = bytes([1 << 3 | TERMINAL])
SUSPEND_TOGGLING_BCE = bytes([5 << 3 | TERMINAL])  # the renderer starts without BCE


def resize(columns, rows):
    return bytes([TERMINAL, columns - 1, rows - 1])


def raw(data):
    return bytes([((len(data) - 1) << 2 | 3) << 3 | TERMINAL]) + data


def erase_row(y):
    return move(0, y) + bytes([ERASE])


TITLE = (move(0, 0) + colour(14) + CLEAR + text("           <<<  X & 0  >>>") + bytes([1 << 3 | NEWLINE])
         + colour(6) + text(" |PLAY - Space|       |LEAVE - Esc| ") + bytes([NEWLINE]) + colour(14)
         + bytes([1 << 3 | NEWLINE]) + text(" -> RULES :) ") + colour(246) + text(" W, A, S, D "))
GRID = b"".join(move(x, 2) + text("+" if x % 4 == 0 else "-") for x in range(13))

SCREEN = {
    "title": resize(80, 24) + TITLE + FRAME,
    "title_then_grid": resize(80, 24) + TITLE + FRAME + b"".join(erase_row(y) for y in (0, 2, 5, 7, 8))
                       + colour(15) + GRID + move(2, 3) + colour(11) + text("X") + colour(15) + FRAME,
    "cursor_moves": resize(44, 19) + CLEAR + GRID + FRAME + move(2, 3) + colour(15) + text(" ") + move(6, 3)
                    + colour(11) + text("X") + move(13, 8) + FRAME,
    "right_edge_and_bottom": resize(20, 5) + move(19, 4) + colour(0x9f) + text("abc") + FRAME
                             + bytes([3 << 3 | NEWLINE]) + FRAME,
    "resize_and_suspend": TITLE + FRAME + resize(30, 10) + FRAME + SUSPEND + FRAME + resize(100, 30) + FRAME,
    "title_then_grid_with_bce": SUSPEND_TOGGLING_BCE + resize(80, 24) + TITLE + FRAME
                                + b"".join(erase_row(y) for y in (0, 2, 5, 7, 8)) + GRID + FRAME,
    "past_the_kept_corner": TITLE + FRAME + resize(120, 50) + FRAME + move(2, 3) + text("X") + move(110, 45)
                            + FRAME + resize(80, 24) + FRAME,
    "sequences_and_stray_bytes": text("ab") + bytes([2 << 3 | CSI, 1, 13, 0x2d, 1 << 3 | ERASE, 0x6f, CONTROL, 0x0d])
                                 + raw(b"\x1b[2") + text("x") + raw(b"\x1bZ\n\xff") + FRAME,
}


def write(folder, seeds):
    path = HERE / "corpus" / folder
    path.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (path / name).write_bytes(data)


write("keys", KEYS)
write("keys_mix", KEYS_MIX)
write("screen", SCREEN)
