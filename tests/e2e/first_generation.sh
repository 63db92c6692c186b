#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app) on a first-generation unit of the model given (0 or 1) under the
# current X display with a scratch home folder, and walks the editor as a user of that unit would:
#  1. the unit's first preset loads with its name; the strip's preset-up button recalls its second preset;
#  2. empty cells' menus offer the model's blocks: the first parametric EQ (effect 104) and the first amplifier
#     (effect 106) are placed from them, and a click on each cell shows its page with a graph that draws its curve;
#  3. the preset menu's "Sync This Bank From Hardware..." of bank A ends with "Sync And Backup Finished!"; with the
#     unit silent from then on, the same for bank B ends with "Sync And Backup Failed!" and leaves bank B's cache as
#     it was;
#  4. in "Qor-Manage" the unit's bank A lists the unit's 128 presets by their names;
#  5. the editor's close button ends the application cleanly.
# A picture of the screen is kept at each step ($work/*.png): look at them.
set -euo pipefail

app="$1"
work="$2"
model="$3"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
: > "$work/commands" # the app answers the walk's round trips through it
start_app --model="$model" --commands="$work/commands"

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^unit connected' > /dev/null
wait_for_line '^editor preset 1 AMP CELL$' > /dev/null
wait_for_line '^start-up recalls over$' > /dev/null
wait_for_splash_gone
round_trip
screen_shot 0-started

# 1. The strip steps to the unit's second preset.
after=$(next_line)
click_once_until_line '^strip presetUpButton at ' '^mouse up left presetUpButton at [0-9]* [0-9]*$' $after > /dev/null
wait_for_line '^strip preset 2$' $after > /dev/null
wait_for_line '^editor preset 2 SECOND PRESET$' $after > /dev/null
round_trip
screen_shot 1-second-preset

# 2. Blocks placed from the menus of empty cells in the first row; each one's page shows its graph with a curve.
menu_item() { # text, first line: the middle of the menu item with that text, as the app last reported it from that line on
    local line
    line=$(tail -n +"$2" "$work/app.log" | grep "^menu item $1 at " | tail -n 1)
    [ -n "$line" ] || return 1
    read -r x y w h <<< "${line##* at }"
    echo $((x + w / 2)) $((y + h / 2))
}
wait_for_menu_item() { # text, first line: waits until the app reports it, then prints its middle
    wait_for_line "^menu item $1 at " "$2" > /dev/null
    menu_item "$1" "$2"
}
pick_from_submenu() { # the pointer goes from the submenu's item in the menu (mx my) along its row into the submenu,
                      # then to the item (sx sy), and clicks it: on its way it passes no other item of the menu
    xdotool mousemove "$sx" "$my"
    sleep 0.3
    xdotool mousemove "$sx" "$sy"
    sleep 0.3
    xdotool click 1
}
place_from_cell_menu() { # column of the first row, effect type, instance, its effect id, picture name: places the
                         # instance from the empty cell's menu, shows its page and prints the page's graph line
    local x y w h first graph
    read -r x y w h <<< "$(last_line "^grid cell 0 $1 [0-9]* at " | sed -n 's/.* at \([0-9-]* [0-9-]* [0-9]* [0-9]*\)$/\1/p')"
    [ -n "$h" ] || fail "The app reported no bounds of the cell in column $1"
    last_line "^grid cell 0 $1 0 at " > /dev/null || fail "The cell is not empty: $(last_line "^grid cell 0 $1 ")"
    timeout 10 xdotool windowfocus --sync "$editor" 2> /dev/null || true
    first=$(next_line)
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
    # The menu lists the effect types of the model's configuration: one a line for each type offered once, a submenu
    # for each type offered more than once, which opens on the pointer resting on it.
    read -r mx my <<< "$(wait_for_menu_item "$2" $first)"
    xdotool mousemove "$mx" "$my"
    read -r sx sy <<< "$(wait_for_menu_item "$3" $first)"
    sleep 0.5
    screen_shot "$5-menu"
    pick_from_submenu
    wait_for_line "^grid cell 0 $1 $4 at " $first > /dev/null
    click_until_line "^cell $4 at " "^grid shows effect $4\$" $first > /dev/null
    graph=$(wait_for_line '^page graph [^n]' $first)
    round_trip
    screen_shot "$5"
    echo "$graph"
}
graph=$(place_from_cell_menu 1 ParametricEQ 'PARAEQ 1' 104 2-parametric-eq)
[[ "$graph" == "page graph PEQGraph curve 1 at "* ]] || fail "The parametric EQ's page shows no curve: $graph"
# The amplifier's first page draws its speaker's response.
graph=$(place_from_cell_menu 2 Amp 'AMP 1' 106 3-amp)
[[ "$graph" == "page graph SPKRGraph curve 1 at "* ]] || fail "The amplifier's page shows no curve: $graph"

# 3. Sync bank A from the preset menu: BANK A > Sync This Bank From Hardware... Of the unit's bank the editor has read
#    only the presets it recalled: the third slot's cache file is the empty preset the workspace started with.
sync_bank() { # bank letter, name of the picture taken while it runs; prints the line of the box that ends the run,
              # once it is closed with Return
    local first line
    first=$(next_line)
    click_once_until_line '^strip presetMenuButton at ' '^modal menu$' $first > /dev/null
    read -r mx my <<< "$(wait_for_menu_item "BANK $1" $first)"
    xdotool mousemove "$mx" "$my"
    read -r sx sy <<< "$(wait_for_menu_item 'Sync This Bank From Hardware\.\.\.' $first)"
    pick_from_submenu
    wait_for_line '^modal Sync And Backup\.\.\.$' $first > /dev/null
    screen_shot "$2"
    line=$(wait_for_line '^modal Sync And Backup\.\.\. : ' $first)
    screen_shot "$2-ended"
    xdotool key Return
    wait_for_line '^modal none$' $first > /dev/null
    echo "$line"
}
third_slot="$workspace/QorFx/BankA/002.syx"
unsynced=$(md5sum "$third_slot" 2> /dev/null || true)
result=$(sync_bank A 4-syncing)
[[ "$result" == *"Sync And Backup Finished!"* ]] || fail "The sync did not finish: $result"

# 3b. A unit that falls silent: the sync of bank B ends with the failure box and bank B's cache stays as it was.
bank_b_sums() { find "$workspace/QorFx/BankB" -name '*.syx' -type f -print0 | sort -z | xargs -0 -r md5sum; }
before=$(bank_b_sums)
[ -n "$before" ] || fail "No cache files of bank B"
echo "--stop-after=0" >> "$work/commands"
wait_for_line '^fault --stop-after 0$' > /dev/null
result=$(sync_bank B 5-syncing-silent)
[[ "$result" == *"Sync And Backup Failed!"* ]] || fail "The sync from a silent unit did not fail: $result"
[[ "$result" == *"Bank B"* ]] || fail "The failure does not name bank B: $result"
[ "$(bank_b_sums)" == "$before" ] || fail "Bank B's cache changed in a sync that failed"
echo "--answer" >> "$work/commands"
wait_for_line '^fault --answer' > /dev/null

# 4. Bank A in Qor-Manage: a click on its node in the source tree shows it in the view, with the unit's presets.
opened=$(next_line)
open_asset_manager
tree_row() { last_line "^tree row [0-9]* $1 at " | sed -n 's/.* at \([0-9-]* [0-9-]* [0-9]* [0-9]*\)$/\1/p'; }
wait_for_line '^tree row [0-9]* QORFX_BANKA at ' $opened > /dev/null
round_trip
read -r x y w h <<< "$(tree_row QORFX_BANKA)"
timeout 10 xdotool windowfocus --sync "$manager" 2> /dev/null || true
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
wait_for_line '^view [0-9]* titled QorFx/BankA$' $opened > /dev/null
listed=$(wait_for_line '^asset view BankA rows 128 at ' $opened)
round_trip
screen_shot 6-bank-a
names=$(tail -n +"$opened" "$work/app.log" | grep "^asset view BankA row [0-2] " | tail -n 3 | cut -d' ' -f6-)
[ "$names" == $'AMP CELL\nSECOND PRESET\nUNIT PRESET 3' ] || fail "Bank A lists other presets: $names"
[ "$(stat -c %s "$third_slot")" -eq 2060 ] || fail "The third slot's cache file is no preset after the sync"
[ "$(md5sum "$third_slot")" != "$unsynced" ] || fail "The sync left the third slot's cache file as it was"

# 5. The editor's own close button.
close_editor "$editor"
echo "Model $model: stepped the strip, placed a parametric EQ from the cell menu and saw its curve, synced bank A and"
echo "listed it in Qor-Manage"
