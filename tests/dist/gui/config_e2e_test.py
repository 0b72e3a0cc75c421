#!/usr/bin/env python3
"""End-to-end first configuration through the real window: a login to an
engine with nothing configured, the configuration screen, an upload and a
download folder chosen in the real folder chooser, a look at the upload
folder list, "Salvar", and the main screen; the fake engine's request log
read afterwards. Screenshots of the screens go to the artifacts directory.
Run by CTest on a virtual display and in a network namespace of its own.

    config_e2e_test.py --app PATH --engine PATH --favicon PATH --constants PATH --artifacts DIR

The folders live in a home folder of the run's own, under which Qt also
keeps its file dialog's state. The tours count as viewed, so no invitation
covers the screens. Screens are told apart by what stands where the layout
puts it: the cards of the configuration and main screens, the main screen's
button at the bottom right, the configuration screen's "Salvar".
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from e2e import (BUTTON_Y, DOWNLOAD_CARD, HEADER, LOGO_RGB, SOLID,  # noqa: E402
                 HEADER_LOGO_PIXELS, UPLOAD_CARD, Run, card_background, check, click, colour,
                 is_config, is_main, log_in, looks, modal_buttons, modal_closed,
                 parse_run_arguments, run_beside_tray, send, settle, wait_for_screen, window_of)

UPLOAD_FOLDER = "Notas fiscais"
DOWNLOAD_FOLDER = "Documentos baixados"
UPLOAD_CHOOSER = "Escolha o diretório de upload"
DOWNLOAD_CHOOSER = "Escolha o diretório de download"
EMAIL = "ana@veldana.example"

NOT_CONFIGURED = {"state": {"authenticated": False, "uploadFolders": [], "downloadFolder": "",
                            "mainTourViewed": True, "configTourViewed": True}}


def card_row(card):
    """A point inside a card's "Selecionar pasta": the bottom row is 24 above
    the card's bottom and 16 from its left, its button 32 high."""
    x, y, _, h = card
    return x + 16 + 40, y + h - 24 - 16


def gear(card):
    """The gear: 16 from the card's right edge, centred on the card's title
    (16 from the top, line height 24), 24 wide."""
    x, y, w, _ = card
    return x + w - 16 - 12, y + 16 + 12


# "Salvar" stands in the bottom right corner.
SAVE = (638 - 30, BUTTON_Y)
SAVE_AREA = (638 - 50, BUTTON_Y - 8, 50, 16)
SAVE_ENABLED_RGB = (0x47, 0xC6, 0x61)
SAVE_DISABLED_RGB = (0xD0, 0xD0, 0xD0)
# Fechar, an inline button in the bottom left corner.
CLOSE = (32 + 20, BUTTON_Y)


def save_looks(shot, rgb):
    return colour(shot, SAVE_AREA, rgb, SOLID) > 0


def with_unsaved_choice(shot):
    return is_config(shot) and save_looks(shot, SAVE_ENABLED_RGB)


def is_manage_upload(shot):
    """The list screen has neither cards nor logo, and "Confirmar", where
    "Salvar" stands on the configuration screen, is disabled until the list
    changes."""
    return (not card_background(shot, UPLOAD_CARD)
            and colour(shot, HEADER, LOGO_RGB) < HEADER_LOGO_PIXELS
            and colour(shot, SAVE_AREA, SAVE_DISABLED_RGB, SOLID) > 0)


def screenshot(window, directory, name):
    subprocess.run(["import", "-window", window, os.path.join(directory, name)], check=True)


def choose(run, window, card, chooser, folder, kind):
    """Opens a card's chooser, chooses folder and checks what the engine is
    asked to validate."""
    pid = run.process.pid
    request = run.sending(f"VALIDATE_{kind}_FOLDER_CMD")
    click(window, card_row(card), f'the chooser "{chooser}" opened',
          lambda: desktop.window_titled(pid, chooser))
    desktop.choose_folder(pid, chooser, folder, request.arrived, request.missing,
                          sent=request.arrived)
    validated = request.check()
    # The chooser's address less "file://": the absolute path chosen.
    check(validated.get("Path") == folder,
          f"{kind.lower()} folder sent for validation: {validated}")


def first_configuration(args, host, home):
    upload, download = os.path.join(home, UPLOAD_FOLDER), os.path.join(home, DOWNLOAD_FOLDER)
    run = Run(args, engine_script=NOT_CONFIGURED)
    try:
        window = desktop.wait_for("the window", lambda: window_of(run.process.pid))
        wait_for_screen(window, "login")
        log_in(run, window, EMAIL, "s3nh@")

        # Nothing configured: the login ends on the configuration screen,
        # "Salvar" disabled until something is chosen.
        shot = settle(window, "the configuration screen", is_config)
        check(save_looks(shot, SAVE_DISABLED_RGB), '"Salvar" is enabled before any choice')
        screenshot(window, args.artifacts, "config-first.png")

        choose(run, window, UPLOAD_CARD, UPLOAD_CHOOSER, upload, "UPLOAD")
        settle(window, "the chosen upload folder", with_unsaved_choice)

        # The upload card's gear opens the folder list; "Fechar" without a
        # change goes straight back, to the choice not saved yet.
        click(window, gear(UPLOAD_CARD), "the upload folder list opened",
              looks(window, is_manage_upload))
        settle(window, "the upload folder list", is_manage_upload)
        screenshot(window, args.artifacts, "manage-upload.png")
        click(window, CLOSE, '"Fechar" taken', looks(window, with_unsaved_choice))
        settle(window, "the configuration screen with the choice", with_unsaved_choice)

        choose(run, window, DOWNLOAD_CARD, DOWNLOAD_CHOOSER, download, "DOWNLOAD")
        # An accepted download folder opens the web download settings;
        # "Continuar assim" keeps them.
        _, keep = modal_buttons(window)
        click(window, keep, '"Continuar assim" taken', looks(window, modal_closed))
        settle(window, "both folders chosen", with_unsaved_choice)
        screenshot(window, args.artifacts, "config-chosen.png")
        check(not run.requests("SAVE_CONFIGS_CMD"), "saved before \"Salvar\"")

        saved = send(run, "SAVE_CONFIGS_CMD", '"Salvar" taken',
                     lambda: desktop.click_in(window, SAVE))
        expected = {"Name": "SAVE_CONFIGS_CMD",
                    "UploadFolders": [upload], "DownloadFolder": download}
        check(list(saved.items()) == list(expected.items()),
              f"saved {saved}, expected {expected}")
        settle(window, "the main screen", is_main, still=False)
        screenshot(window, args.artifacts, "main-after-config.png")
        # The main screen validates its download folder on its own only a
        # whole period after it opens, which this run never reaches: every
        # request of that command, up to the count after the exit, is the
        # chooser's.
        run.check_sent()

        status = run.quit_through_tray(host)
        check(status == 0, f"exit status {status}")
    finally:
        run.close()


def main():
    args = parse_run_arguments()

    # The choosers are asked to open in the home folder; Qt keeps their
    # state under it.
    home = tempfile.mkdtemp(prefix="trevolin-e2e-home-")
    for folder in (UPLOAD_FOLDER, DOWNLOAD_FOLDER):
        os.mkdir(os.path.join(home, folder))
    os.environ["HOME"] = home
    os.environ["XDG_CONFIG_HOME"] = os.path.join(home, ".config")

    try:
        return run_beside_tray("first configuration",
                               lambda args, host: first_configuration(args, host, home), args)
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
