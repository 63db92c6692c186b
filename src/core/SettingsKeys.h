#pragma once

// Every persisted user setting of the editor: its key in the settings file, its process-wide variable and its
// default. SettingsManager loads and saves them; every subsystem reads the variables directly. The variables change
// only on the message thread; other threads read them without locks (each is one 32-bit word or a fixed buffer).

#include <cstddef>
#include <limits>

/** The maker's three-byte SysEx manufacturer identifier, packed first byte highest (7D 00 00 until the maker's own
    identifier is configured through the "sysexID" setting). */
inline constexpr int gQOR_FX_DEFAULT_SYSEX_ID = 0x7D0000;

/** Default base address of the preset-exchange service. */
inline constexpr const char* gQOR_FX_DEFAULT_QORCHANGE_URL = "https://www.corvane-audio.com/cgi-bin/qorchange/";

// Integer settings, each stored as decimal text under its key.
extern int gQOR_FX_MODEL_NUM; // "DefaultProfile": unit model number: 0 and 1 first generation, 3 second generation
extern int gQOR_FX_SYSEX_ID; // "sysexID": the unit's SysEx manufacturer identifier packed into one integer
extern int gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT; // "QEAutoConnectUSB": connect to the unit's USB MIDI port when it is present
extern int gQOR_FX_TAVO_USB_MIDI_AUTO_CONNECT; // "QorFxTavoAutoConnect": second-generation USB MIDI auto-connect
extern int gQOR_FX_MIDI_USB_DIRECT_CONNECT; // "USBConnect": direct USB MIDI connection
extern int gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES; // "Lumatie": follow preset changes made on the unit
extern int gQOR_FX_QOR_FX_DEVICE_UID; // "qorFxDeviceID": device id under which the unit's protocol is looked up
extern int gQOR_FX_PEDAL_DEVICE_UID; // "pedalDeviceID": device id of the foot controller
extern int gQOR_FX_MIDI_CHANNEL; // "defaultMIDIChan": the unit's MIDI channel
extern int gQOR_FX_PEDAL_MIDI_CHANNEL; // "defaultPedalMIDIChan": the foot controller's MIDI channel
extern int gQOR_FX_MERGE_MIDI_OUT_ENABLED; // "mergeOutputDevice": merge the foot controller's MIDI into the output to the unit
extern int gQOR_FX_MERGE_MIDI_IN_ENABLED; // "mergeInputDevice": merge the foot controller's MIDI into the input from the unit
extern int gQOR_FX_LISTEN_FOR_PCS_ENABLED; // "listenForPCs": act on program changes from the foot controller
extern int gQOR_FX_LISTEN_FOR_CCS_ENABLED; // "listenForCCs": act on controller messages from the foot controller
extern int gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE; // "useTimerDevice": drive processing from the internal clock
extern int gQOR_FX_USE_AUDIO_MONITOR_DEVICE; // "useRealAudioDevice": drive processing from an audio device
extern int gQOR_FX_MIDI_BUFFER_SIZE; // "MIDIBufferSize": largest piece, in bytes, into which the protocols cut a long SysEx transfer
extern int gQOR_FX_MIDI_BUFFER_DELAY; // "MIDIBufferDelay": pause, ms, between the pieces of a long SysEx transfer and after each packet of a message longer than one packet
extern int gQOR_FX_MIDI_BUFFER_DELAY_TEMP; // "MIDIBufferDelayTemp": second copy of the packet pause
extern int gQOR_FX_MIDI_PARAM_REFRESH_RATE; // "MIDIParamRefreshRate": refresh period of values read back from the unit, ms
extern int gQOR_FX_MIDI_RESPONSE_TIMEOUT; // "MIDIResponseTimeout": response time-out
extern int gQOR_FX_MIDI_REQUEST_TIMEOUT; // "MIDIRequestTimeout": request time-out
extern int gQOR_FX_MIDI_LOG_ENABLED; // "MIDILogEnabled": write the MIDI log
extern int gQOR_FX_TUNER_CC_NUM; // "tunerCC": controller number of the tuner
extern int gQOR_FX_TEMPO_CC_NUM; // "tempoCC": controller number of the tempo
extern int gQOR_FX_MIDI_POLLING_ENABLED; // "ParamPolling": poll parameter values from the unit (master switch)
extern int gQOR_FX_MIDI_POLLING_ENABLED_USB_ONLY; // "ParamPollingUSB": poll only over USB
extern int gQOR_FX_MIDI_POLLING_ENABLED_PLACE_EFFECT; // "ParamPollingPlaceEffect": poll after an effect is placed
extern int gQOR_FX_MIDI_POLLING_ENABLED_SELECT_EFFECT; // "ParamPollingSelectEffect": poll after an effect is selected
extern int gQOR_FX_MIDI_POLLING_ENABLED_MODEL_SELECT; // "ParamPollingModelSelect": poll after a type is selected
extern int gQOR_FX_MIDI_POLLING_ENABLED_PARAM_CHANGE; // "ParamPollingParamChange": poll after a parameter change
extern int gQOR_FX_MIDI_POLLING_RATE; // "ParamPollingRate": polling rate
extern int gQOR_FX_MIDI_POLLING_RATE_PARAMS; // "ParamPollingRateParams": polling rate of parameters
extern int gQOR_FX_MIDI_POLLING_ENABLED_TEMPO_SYNC; // "syncTempoInterval": poll the tempo sync
extern int gQOR_FX_MIDI_POLLING_ENABLED_TEMPO; // "syncTempoTime": poll the tempo
extern int gQOR_FX_MIDI_POLLING_ENABLED_CPU; // "syncCPU": poll the unit's processing load
extern int gQOR_FX_MIDI_POLLING_USER_CAB_NAMES; // "pollUserCabNames": read the user cabinet names from the unit
extern int gQOR_FX_GRID_LEVELS_OF_UNDO; // "gridUndoLevels": undo levels of the grid editor
extern int gQOR_FX_WIDGET_MOUSE_ACCELERATION; // "mouseAccel": knob mouse acceleration
extern int gQOR_FX_WIDGET_MOUSE_ORIENTATATION; // "mouseOrientation": knob drag direction
extern int gQOR_FX_WIDGET_MOUSE_REVERSE; // "mouseReverse": reverse knob dragging
extern int gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE; // "mouseCircularMode": circular knob dragging
extern int gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE_WRAP; // "mouseCircularModeWrap": wrap at the ends in circular dragging
extern int gQOR_FX_PSM_MOUSEWHEEL_OPTION; // "PSMMouseWheel": mouse-wheel behaviour of the preset selector
extern int gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS; // "guiUpdateRate": GUI refresh period, ms
extern int gQOR_FX_METER_UPDATE_RATE_MILLISECONDS; // "meterUpdfateRate": meter refresh period, ms
extern int gQOR_FX_SHOW_ALL_TOOLTIPS; // "showTooltips": show tooltips
extern int gQOR_FX_SHOW_WIDGET_TOOLTIPS; // "showWidgettooltips": show widget tooltips
extern int gQOR_FX_DISPLAY_OFFSET; // "presetDisplayOffset": preset numbers shown from 0 or from 1
extern int gQOR_FX_SAVE_PRESET_LOCALLY; // "savePresetLocally": save dialog: store in the bank file
extern int gQOR_FX_SAVE_PRESET_REMOTELY; // "savePresetRemotely": save dialog: store in the unit
extern int gQOR_FX_SAVE_PRESET_UNLINKED; // "savePresetUnlinked": save with global blocks unlinked
extern int gQOR_FX_OPEN_AFTER_SAVE_TO_NEW_LOCATION; // "openAfterSaveToNewLocation": open a preset after saving it to a new location
extern int gQOR_FX_AUTO_RECALL_PRESET; // "autoRecallPreset": recall a preset when the preset number changes
extern int gQOR_FX_AUTO_AUDITION_PRESETS_ON_SELECT; // "autoAudition": audition a preset when it is selected
extern int gQOR_FX_AUTO_AUDITION_PRESETS; // "autoAuditionPreset": audition presets
extern int gQOR_FX_AUTO_AUDITION_PRESETS_NUMBERED; // "autoAuditionPresetNumbered": audition numbered presets
extern int gQOR_FX_COMMIT_CHANGE_TO_PRESET; // "commitChangesToPreset": commit changes to the preset
extern int gQOR_FX_AUTO_REFRESH_PARAMETERS; // "autoRefreshParams": refresh parameter values automatically
extern int gQOR_FX_SAVE_BUTTON_SAVES_TO_DB_ONLY; // "bankEditSaveToDBOnly": the save button stores into the database only
extern int gQOR_FX_AUTO_SAVE_TO_DB_ON_PRESET_CHANGE; // "bankEditAutoSaveToDB": store into the database when the preset changes
extern int gQOR_FX_AUTO_SAVE_TO_QFX_ON_PRESET_CHANGE; // "QorFxBankEditAutoSave": store into the unit when the preset changes
extern int gQOR_FX_TAVO_SHOW_SAVE_GLOBSL_CONFIRMATION; // "ConfirmGlobalBlockSave": confirm before saving a global block
extern int gQOR_FX_USE_ACTUAL_PRESET_NUMBERS_IN_BANK_FILES; // "ShowAcutalPresetNumbersInBankFiles": number presets of bank files by their actual numbers
extern int gQOR_FX_EDIT_OPTION_DEFAULT; // "QMEditOptionDefault": edit option of a plain click (1 to 3)
extern int gQOR_FX_EDIT_OPTION_COMMAND; // "QMEditOptionCommand": edit option with the Command key
extern int gQOR_FX_EDIT_OPTION_SHIFT; // "QMEditOptionShift": edit option with the Shift key
extern int gQOR_FX_EDIT_WARN_ON_SOURCE_CHANGE; // "QMEditWarnOnSourceChange": warn when the edit source changes
extern int gQOR_FX_EDIT_WARN_ON_ASSET_TRANSLATION; // "QMEditWarnOnTranslation": warn when an asset is translated to the other generation
extern int gQOR_FX_EDIT_WARN_ON_ASSET_AUDITION_UNSUPPORTED; // "QMEditWarnOnAudition": warn when an asset cannot be auditioned
extern int gQOR_FX_AUTO_AUDITION_PRESETS_ON_CLICK; // "QMAutoAuditionOnClick": audition a preset on click
extern int gQOR_FX_AUTO_AUDITION_PRESETS_ON_KEYS; // "QMAutoAuditionOnKeys": audition a preset on arrow keys
extern int gQOR_FX_AUTO_AUDITION_PRESETS_ON_RETURN; // "QMAutoAuditionOnReturn": audition a preset on Return
extern int gQOR_FX_AUTO_AUDITION_CABS; // "QMAutoAuditionCabs": audition cabinets
extern int gQOR_FX_AUTO_AUDITION_IN_QOR_FX_MODE; // "QMAutoAuditioninQorFxMode": audition in unit mode
extern int gQOR_FX_SHOW_EEFECTS_ICONS_IN_QM; // "ShowEffectIconsInQM": show effect icons in asset lists
extern int gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES; // "QMWarnDnDFilesInTrees": warn on drag and drop of files in trees
extern int gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_VIEWS; // "QMWarnDnDFilesInViews": warn on drag and drop of files in views
extern int gQOR_FX_DRAG_AND_DROP_TREAT_BANK_AS_VOLUME; // "QMTreatBanksAsVolumes": treat banks as volumes when dragging
extern int gQOR_FX_DRAG_AND_DROP_WITHIN_BANK_DEFAULT; // "QMDnDWithinBankDefualt": default action of a drag within one bank
extern int gQOR_FX_EDITOR_UPDATES_QM_REALTIME; // "editorUpdatesQMRealtime": the editor updates the asset manager at once
extern int gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS; // "QMViewsPersistent": keep the asset manager's views from one run to the next
extern int gQOR_FX_LOOPER1REC_CC_NUM; // "looper1rec": first-generation looper 1 record
extern int gQOR_FX_LOOPER1PLAY_CC_NUM; // "looper1play": looper 1 play
extern int gQOR_FX_LOOPER1ONCE_CC_NUM; // "looper1once": looper 1 once
extern int gQOR_FX_LOOPER1DUB_CC_NUM; // "looper1dub": looper 1 overdub
extern int gQOR_FX_LOOPER1REV_CC_NUM; // "looper1rev": looper 1 reverse
extern int gQOR_FX_LOOPER2REC_CC_NUM; // "looper2rec": first-generation looper 2 record
extern int gQOR_FX_LOOPER2PLAY_CC_NUM; // "looper2play": looper 2 play
extern int gQOR_FX_LOOPER2ONCE_CC_NUM; // "looper2once": looper 2 once
extern int gQOR_FX_LOOPER2DUB_CC_NUM; // "looper2dub": looper 2 overdub
extern int gQOR_FX_LOOPER2REV_CC_NUM; // "looper2rev": looper 2 reverse
extern int gQOR_FX_TAVO_LOOPERREC_CC_NUM; // "looperrec": second-generation looper record
extern int gQOR_FX_TAVO_LOOPERPLAY_CC_NUM; // "looperplay": looper play
extern int gQOR_FX_TAVO_LOOPERONCE_CC_NUM; // "looperonce": looper once
extern int gQOR_FX_TAVO_LOOPERDUB_CC_NUM; // "looperdub": looper overdub
extern int gQOR_FX_TAVO_LOOPERREV_CC_NUM; // "looperrev": looper reverse
extern int gQOR_FX_DEFAULT_PRESET_FOLDER_COLUMN; // "defaultPresetFolderColumn": list column of the preset folder view
extern int gQOR_FX_DEFAULT_EFFECT_FOLDER_COLUMN; // "defaultEffectFolderColumn": list column of the effect folder view
extern int gQOR_FX_DEFAULT_BANK_FILE_COLUMN; // "defaultBankFileColumn": list column of the bank file view
extern int gQOR_FX_SMART_STARTUP; // "QESmartStartup": reopen the last source at start-up
extern int gQOR_FX_SMART_STARTUP_MODE; // "QESmartStartupMode": the source mode to reopen
extern int gQOR_FX_SMART_STARTUP_INDEX; // "QESmartStartupIndex": the preset to reopen

// Text settings: zero-terminated UTF-8 buffers of fixed size, cut to fit when loaded.
extern char gQOR_FX_QORCHANGE_USER_NAME[256]; // "userName": preset-exchange user name
extern char gQOR_FX_QORCHANGE_USER_PASSWORD[256]; // "userPass": preset-exchange password; kept in the credential store, never in the settings file
extern char gQOR_FX_QORCHANGE_URL[512]; // "qorchangeURL": base URL of the preset-exchange service
extern char gQOR_FX_DEFAULT_PRESET_FOLDER[1024]; // "defaultPresetFolder": last preset folder
extern char gQOR_FX_DEFAULT_BANK_FILE[1024]; // "defaultBankFile": last bank file
extern char gQOR_FX_DEFAULT_PRESET_FILE[1024]; // "defaultPresetFile": last preset file
extern char gQOR_FX_DEFAULT_CACHE_FOLDER[1024]; // "defaultCacheFolder": cache folder
extern char gQOR_FX_DEFAULT_EFFECT_FOLDER[1024]; // "defaultEffectFolder": last effect folder
extern char gQOR_FX_DEFAULT_WORKSPACE_FOLDER[1024]; // "defaultWorkspaceFolder": workspace root folder; empty means the default workspace
extern char gQOR_FX_DEFAULT_SKIN_FILE[256]; // "defaultSkinFile": skin file name
extern char gQOR_FX_SMART_STARTUP_PATH[1024]; // "QESmartStartupPath": the source path to reopen

// Values set at start-up and never persisted by the settings store.
extern float gEDITOR_HUE, gEDITOR_CON, gEDITOR_SAT, gEDITOR_BRI; // display adjustments of the magnifier
extern int gEDITOR_INVERT_COLORS, gEDITOR_COLORIZE, gEDITOR_HUE_ROT, gEDITOR_SAT_MULT, gEDITOR_BRI_MULT;
extern int gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS; // 500; restored from the filter state record
extern int gQOR_FX_FIRMWARE_VERSION_MAJOR;        // 7 until the unit answers its version
extern int gQOR_FX_FIRMWARE_VERSION_MINOR;        // 10 until the unit answers its version
extern int gQOR_FX_TAVO_LOOPERBYP_CC_NUM, gQOR_FX_TAVO_LOOPERHALF_CC_NUM, gQOR_FX_TAVO_LOOPERUNDO_CC_NUM,
    gQOR_FX_TAVO_LOOPERMETRO_CC_NUM;              // 33, 120, 121, 122
extern int gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES;   // 1 once a second-generation state was restored

/** One integer setting: its key, its variable, its default and the range a loaded value is clamped to. */
struct IntSettingKey
{
    const char* key;
    int* variable;
    int defaultValue;
    int minimum = std::numeric_limits<int>::min();
    int maximum = std::numeric_limits<int>::max();
};

/** One text setting: its key, its buffer (size bytes including the terminating zero) and its default. */
struct TextSettingKey
{
    const char* key;
    char* buffer;
    std::size_t size;
    const char* defaultValue;
};

/** Every persisted integer setting, the smart start-up keys included. */
const IntSettingKey* getIntSettingKeys (std::size_t& count) noexcept;

/** Every text setting, the password included (which is never written to the settings file). */
const TextSettingKey* getTextSettingKeys (std::size_t& count) noexcept;

/** Gives every non-persisted start-up value above its initial value. */
void resetUnsavedSettingValues() noexcept;

/** Copies text into a fixed buffer as UTF-8, cut at a character boundary to fit with its terminating zero. */
void copyTextToSettingBuffer (char* buffer, std::size_t size, const char* utf8) noexcept;
