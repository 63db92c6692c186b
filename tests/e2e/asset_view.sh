#!/usr/bin/env bash
# Starts the end-to-end editor (qe_e2e_app) with a scratch home folder whose workspace Presets folder holds three
# second-generation presets, then drives "Qor-Manage" as a user would:
#  1. Ctrl+M shows "Qor-Manage" with one view; its toolbars are compared with a reference picture;
#  2. "View", "New View...", "Qor-Edit Presets" adds the view "View : 1" showing the three presets;
#  3. the list-mode button turns its table into the grid of icons (the capture of the list changes);
#  4. "Blues" typed into the search field leaves the one matching preset; a text that matches nothing empties the
#     list (the user sees no rows), and the clear-search button brings the three rows back;
#  5. the favourites button keeps the view as a ".sqory" file by the user ("USER_CUSTOM") in the workspace's favourites
#     folder;
#  6. "View", "Reset View Settings" returns the view to the skin's table, with its mode buttons showing it;
#  7. with a second favourite of another folder named "Presets" beside it (and a file that is no favourite), a double
#     click on "Utilities" and a click on "Favorites" in the view's tree list the two favourites apart ("Presets
#     (QorEdit)", "Presets (QorChange)"), the view titled "Utilities/Favorites"; a double click on one loads it: the
#     view shows its folder.
# The app reports its views' bounds, toolbar items and lists (see E2EApp.cpp). A missing reference picture is written
# from the capture (look at it, then commit it) and fails the run.
set -euo pipefail

app="$1"
work="$2"
make_bank="$3"
compare="$4"
reference="$(dirname "${BASH_SOURCE[0]}")/reference/asset_view_toolbars.png"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
presets="$workspace/QorEdit/Presets"
favourites="$workspace/Utilities/Favorites"
mkdir -p "$presets"

cut_presets "$presets" "Blues Lead" "Crunch Rhythm" "Clean Chorus"

start_editor
wait_for_line '^start-up recalls over$' > /dev/null

wait_until() { # condition (a command line): true once it holds, false after E2E_WAIT_S seconds
    local end=$((SECONDS + e2e_wait_s))
    while [ $SECONDS -lt $end ]; do
        eval "$@" && return 0
        kill -0 $pid 2> /dev/null || fail "The editor ended while waiting for: $*"
        sleep 0.2
    done
    return 1
}

capture() { # name: the manager window in $work/<name>.xwd
    manager=$(window_xwd "$manager" "$work/$1.xwd" '^Qor-Manage$')
}

# 1. Ctrl+M opens the manager.
manager=$(open_manager "$editor")
wait_for_line '^view 0 toolbar SEARCH_FIELD_WIDGET at [0-9]' > /dev/null
wait_for_line '^view 0 list ' > /dev/null
wait_until '[ "$(last_line "^view 0 toolbars at ")" != "" ]' || fail "View 0 reported no toolbars"

# The toolbars' strip, cropped from the window, against the reference (the search field's caret may blink: its
# inside is left out).
read -r tx ty tw th <<< "$(bounds_of "view 0 toolbars")"
[ "$tw" -gt 0 ] && [ "$th" -gt 0 ] || fail "The toolbars of view 0 are ${tw}x${th}"
read -r sx sy sw sh <<< "$(bounds_of "view 0 toolbar SEARCH_FIELD_WIDGET")"
geometry "$manager"
toolbars_match() {
    capture toolbars
    "$compare" "$work/toolbars.xwd" "$reference" "$((tx - X)),$((ty - Y)),$tw,$th" \
        "$((sx - tx + 4)),$((sy - ty + 4)),$((sw - 8)),$((sh - 8))" 24 > "$work/compare.log" 2>&1
}
if [ ! -f "$reference" ]; then
    toolbars_match || true # writes the reference from the capture
    fail "There was no reference picture: $reference is written from the capture; look at it, then commit it"
fi
# The toolbar's images are painted as they load: the picture is taken again until it matches or the time is out.
wait_until toolbars_match || fail "The toolbars of view 0 do not look as expected: $(cat "$work/compare.log")"

# The View menu in the manager's title bar, by its keys; the pattern of the app's line that shows the choice took
# effect. A key sent before the menu has the keyboard is lost (a loaded machine): the menu is closed and opened again
# while no such line comes.
view_button_x=$((X + WIDTH - 146 - 3 * 56 + 25))
choose_in_view_menu() { # pattern, keys in the menu, keys in its submenu (or "")
    local from end
    from=$(next_line)
    end=$((SECONDS + e2e_wait_s))
    while [ $SECONDS -lt $end ]; do
        [ -z "$(menus)" ] || xdotool key Escape Escape
        xdotool mousemove "$view_button_x" $((Y + 14)) click 1
        for _ in $(seq 1 25); do [ -n "$(menus)" ] && break; sleep 0.2; done
        timeout 10 xdotool windowfocus --sync "$(menus | head -n 1)" 2> /dev/null || true
        xdotool key $2
        if [ -n "$3" ]; then
            for _ in $(seq 1 25); do [ "$(menus | wc -l)" -ge 2 ] && break; sleep 0.2; done
            xdotool key $3
        fi
        for _ in $(seq 1 50); do
            [ -n "$(tail -n +"$from" "$work/app.log" | grep -m 1 -e "$1")" ] && return 0
            kill -0 $pid 2> /dev/null || fail "The editor ended in the View menu"
            sleep 0.2
        done
    done
    fail "The View menu's choice never showed \"$1\" after $e2e_wait_s s"
}

# 2. "View", "New View...", "Qor-Edit Presets" (the submenu's sixth place) adds "View : 1" on the Presets folder.
choose_in_view_menu '^view 1 ' "Down Right" "Down Down Down Down Down Return"
wait_for_line '^view 1 list table rows 3 source .*/QorEdit/Presets/\?$' > /dev/null
wait_for_line '^view 1 toolbar LIST_MODE_BUTTON at [0-9]' > /dev/null
title=$(last_line '^view 1 titled ')
[ "${title#view 1 titled }" = "QorEdit/Presets" ] || fail "The new view is titled \"${title#view 1 titled }\""

# 3. The list-mode button: the table becomes a grid, and the list looks different.
wait_until '[ -z "$(menus)" ]' || fail "The menus stayed open"
read -r lx ly lw lh <<< "$(bounds_of "view 1 listview")"
list_area="$((lx - X)),$((ly - Y)),$lw,$lh"
capture table
rm -f "$work/table.png"
"$compare" "$work/table.xwd" "$work/table.png" "$list_area" 0,0,0,0 0 > /dev/null 2>&1 || true
[ -f "$work/table.png" ] || fail "The table could not be captured"
after=$(next_line)
click_on "view 1 toolbar LIST_MODE_BUTTON"
wait_for_line '^view 1 list grid rows 3 ' "$after" > /dev/null
wait_for_line '^view 1 toggle LIST_MODE_BUTTON 1$' "$after" > /dev/null
list_changed() {
    capture grid
    ! "$compare" "$work/grid.xwd" "$work/table.png" "$list_area" 0,0,0,0 24 > /dev/null 2>&1
}
wait_until list_changed || fail "The list looks the same after the list-mode button"
cp "$work/grid.xwd" "$work/grid-shown.xwd"

# 4. The search field: "Blues" leaves one preset; "zzz" none; the clear-search button all three again.
read -r sx sy sw sh <<< "$(bounds_of "view 1 toolbar SEARCH_FIELD_WIDGET")"
xdotool mousemove $((sx + sw / 2)) $((sy + sh / 2)) click 1
wait_for_line '^view 1 focus SEARCH_FIELD_WIDGET 1$' > /dev/null
after=$(next_line)
xdotool type --delay 60 "Blues"
wait_for_line '^view 1 list grid rows 1 ' "$after" > /dev/null
after=$(next_line)
xdotool key ctrl+a
xdotool type --delay 60 "zzz"
wait_for_line '^view 1 list grid rows 0 ' "$after" > /dev/null
capture empty
after=$(next_line)
click_on "view 1 toolbar CLEAR_SEARCH_BUTTON"
wait_for_line '^view 1 list grid rows 3 ' "$after" > /dev/null
capture cleared

# 5. The favourites button keeps the view in the favourites folder.
# (The writer's temporary file, hidden, does not count.)
favourite_count() { find "$favourites" -maxdepth 1 -name '[!.]*.sqory' 2> /dev/null | wc -l; }
[ "$(favourite_count)" = 0 ] || fail "The favourites folder is not empty at the start"
click_on "view 1 toolbar FAVORITES_BUTTON"
wait_until '[ "$(favourite_count)" = 1 ]' || fail "No favourite was written: $(ls -A "$favourites" 2> /dev/null)"
favourite=$(find "$favourites" -maxdepth 1 -name '[!.]*.sqory' | head -n 1)
grep -q 'author="USER_CUSTOM"' "$favourite" || fail "The favourite $(basename "$favourite") is not by USER_CUSTOM"
[ "$(basename "$favourite")" = "QOREDIT_PRESETS_Presets.sqory" ] \
    || fail "The favourite is named $(basename "$favourite")"
[ -z "$(last_line '^modal ')" ] || [ "$(last_line '^modal ')" = "modal none" ] \
    || fail "A message came up: $(last_line '^modal ')"

# 6. "View", "Reset View Settings" (the menu's second entry without Ctrl): the view is back in the skin's table, and its
#    mode buttons say so.
after=$(next_line)
choose_in_view_menu '^view 1 list table ' "Down Down Return" ""
wait_for_line '^view 1 list table ' "$after" > /dev/null
wait_for_line '^view 1 toggle TABLE_MODE_BUTTON 1$' "$after" > /dev/null
wait_until '[ "$(last_line "^view 1 toggle LIST_MODE_BUTTON ")" = "view 1 toggle LIST_MODE_BUTTON 0" ]' \
    || fail "The list-mode button stayed on after Reset View Settings"
wait_until '[ -z "$(menus)" ]' || fail "The menu stayed open"
capture reset

# 7. The favourites place. A second favourite, of the exchange's "Presets" folder, made from the first as the editor
#    would write it, and a file that is no favourite (it is not listed).
exchange="$workspace/QorChange/Presets"
mkdir -p "$exchange"
sed "s#QorEdit/Presets#QorChange/Presets#g; s#QOREDIT_PRESETS#QORCHANGE_PRESETS#g" "$favourite" \
    > "$favourites/QORCHANGE_PRESETS_Presets.sqory"
echo "not a favourite" > "$favourites/notes.txt"
after=$(next_line)
wait_for_line '^view 1 tree Utilities at [0-9]' > /dev/null
read -r ux uy uw uh <<< "$(bounds_of "view 1 tree Utilities")"
xdotool mousemove $((ux + 30)) $((uy + uh / 2)) click --repeat 2 --delay 80 1
wait_for_line '^view 1 tree Favorites at [0-9]' "$after" > /dev/null
click_on "view 1 tree Favorites"
listed=$(wait_for_line '^asset view Favorites rows 2 at ' "$after")
wait_for_line '^view 1 titled Utilities/Favorites$' "$after" > /dev/null
read -r rx ry rw rh <<< "$(echo "$listed" | awk '{print $7, $8, $9, $10}')"
rows=$(tail -n +"$after" "$work/app.log" | grep '^asset view Favorites row [01] ' | tail -n 2 | cut -d' ' -f6- | sort)
[ "$rows" = "$(printf 'Presets (QorChange)\nPresets (QorEdit)')" ] || fail "The favourites are listed as: $rows"
capture favourites
row=$(last_line '^asset view Favorites row [01] Presets (QorChange)$' | awk '{print $5}')
[ -n "$row" ] || fail "No row shows the exchange's favourite"
loaded=$(next_line)
xdotool mousemove $((rx + rw / 3)) $((ry + row * rh + rh / 2)) click --repeat 2 --delay 80 1
wait_for_line '^view 1 list .* source .*/QorChange/Presets/\?$' "$loaded" > /dev/null
capture favourite-loaded

echo "AssetViewE2E: Ctrl+M showed Qor-Manage with its toolbars as expected," \
    "New View added \"View : 1\" on the presets," \
    "the list-mode button made a grid, the search left 1 then 0 rows and clearing it 3, the favourites button wrote" \
    "$(basename "$favourite"), Reset View Settings brought the table back, the favourites place listed two" \
    "favourites of folders named Presets apart and a double click loaded one"
