/*
 * Defines the process-wide settings variables and two constant tables that tie a key in the
 * settings file to the address of a variable, its default and, for integers, the range a loaded
 * value must lie in. Code that resets, loads or saves settings walks these tables, so a new row
 * makes a variable persistent with no further code. A row holds an address and not a copy: writing
 * through it changes the variable that the rest of the program reads. Variables without a row live
 * for one run only. Text lands in fixed buffers through copyTextToSettingBuffer, which cuts what
 * does not fit.
 */
#include "SettingsKeys.h"

#include <cstring>
#include <iterator>

// clang-format off
int gQOR_FX_MODEL_NUM = 3;
// Shares its constant with the "sysexID" row below, so a change of the constant in the header
// moves both the initial value and the fallback for a missing key.
int gQOR_FX_SYSEX_ID = gQOR_FX_DEFAULT_SYSEX_ID;
int gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = 1;
int gQOR_FX_TAVO_USB_MIDI_AUTO_CONNECT = 1;
int gQOR_FX_MIDI_USB_DIRECT_CONNECT = 0;
int gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES = 0;
int gQOR_FX_QOR_FX_DEVICE_UID = 1;
int gQOR_FX_PEDAL_DEVICE_UID = 2;
int gQOR_FX_MIDI_CHANNEL = 1;
int gQOR_FX_PEDAL_MIDI_CHANNEL = 1;
int gQOR_FX_MERGE_MIDI_OUT_ENABLED = 1;
int gQOR_FX_MERGE_MIDI_IN_ENABLED = 1;
int gQOR_FX_LISTEN_FOR_PCS_ENABLED = 1;
int gQOR_FX_LISTEN_FOR_CCS_ENABLED = 0;
int gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE = 1;
int gQOR_FX_USE_AUDIO_MONITOR_DEVICE = 0;
int gQOR_FX_MIDI_BUFFER_SIZE = 256;
int gQOR_FX_MIDI_BUFFER_DELAY = 90;
int gQOR_FX_MIDI_BUFFER_DELAY_TEMP = 90;
int gQOR_FX_MIDI_PARAM_REFRESH_RATE = 60;
int gQOR_FX_MIDI_RESPONSE_TIMEOUT = 0;
int gQOR_FX_MIDI_REQUEST_TIMEOUT = 0;
int gQOR_FX_MIDI_LOG_ENABLED = 0;
int gQOR_FX_TUNER_CC_NUM = 15;
int gQOR_FX_TEMPO_CC_NUM = 14;
// This switch starts at 0 while the five that follow start at 1, so turning it on finds those five
// already set.
int gQOR_FX_MIDI_POLLING_ENABLED = 0;
int gQOR_FX_MIDI_POLLING_ENABLED_USB_ONLY = 1;
int gQOR_FX_MIDI_POLLING_ENABLED_PLACE_EFFECT = 1;
int gQOR_FX_MIDI_POLLING_ENABLED_SELECT_EFFECT = 1;
int gQOR_FX_MIDI_POLLING_ENABLED_MODEL_SELECT = 1;
int gQOR_FX_MIDI_POLLING_ENABLED_PARAM_CHANGE = 1;
int gQOR_FX_MIDI_POLLING_RATE = 1;
int gQOR_FX_MIDI_POLLING_RATE_PARAMS = 1;
int gQOR_FX_MIDI_POLLING_ENABLED_TEMPO_SYNC = 0;
int gQOR_FX_MIDI_POLLING_ENABLED_TEMPO = 1;
int gQOR_FX_MIDI_POLLING_ENABLED_CPU = 1;
int gQOR_FX_MIDI_POLLING_USER_CAB_NAMES = 1;
// The only integer setting with a range in its row: a loaded value is kept within 1 to 100.
int gQOR_FX_GRID_LEVELS_OF_UNDO = 10;
int gQOR_FX_WIDGET_MOUSE_ACCELERATION = 3;
int gQOR_FX_WIDGET_MOUSE_ORIENTATATION = 0;
int gQOR_FX_WIDGET_MOUSE_REVERSE = 0;
int gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = 1;
int gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE_WRAP = 0;
int gQOR_FX_PSM_MOUSEWHEEL_OPTION = 0;
// A period in milliseconds although the name says rate, so a larger number means fewer updates: 50
// gives 20 a second, and the 15 of the meters about 66.
int gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS = 50;
int gQOR_FX_METER_UPDATE_RATE_MILLISECONDS = 15;
int gQOR_FX_SHOW_ALL_TOOLTIPS = 0;
int gQOR_FX_SHOW_WIDGET_TOOLTIPS = 0;
int gQOR_FX_DISPLAY_OFFSET = 0;
int gQOR_FX_SAVE_PRESET_LOCALLY = 1;
int gQOR_FX_SAVE_PRESET_REMOTELY = 1;
int gQOR_FX_SAVE_PRESET_UNLINKED = 0;
int gQOR_FX_OPEN_AFTER_SAVE_TO_NEW_LOCATION = 0;
int gQOR_FX_AUTO_RECALL_PRESET = 1;
int gQOR_FX_AUTO_AUDITION_PRESETS_ON_SELECT = 0;
int gQOR_FX_AUTO_AUDITION_PRESETS = 1;
int gQOR_FX_AUTO_AUDITION_PRESETS_NUMBERED = 1;
int gQOR_FX_COMMIT_CHANGE_TO_PRESET = 1;
int gQOR_FX_AUTO_REFRESH_PARAMETERS = 0;
int gQOR_FX_SAVE_BUTTON_SAVES_TO_DB_ONLY = 0;
int gQOR_FX_AUTO_SAVE_TO_DB_ON_PRESET_CHANGE = 0;
int gQOR_FX_AUTO_SAVE_TO_QFX_ON_PRESET_CHANGE = 0;
int gQOR_FX_TAVO_SHOW_SAVE_GLOBSL_CONFIRMATION = 1;
int gQOR_FX_USE_ACTUAL_PRESET_NUMBERS_IN_BANK_FILES = 1;
// The defaults give the three gestures three different options: 2 for a plain click, 1 with
// Command, 3 with Shift.
int gQOR_FX_EDIT_OPTION_DEFAULT = 2;
int gQOR_FX_EDIT_OPTION_COMMAND = 1;
int gQOR_FX_EDIT_OPTION_SHIFT = 3;
int gQOR_FX_EDIT_WARN_ON_SOURCE_CHANGE = 1;
int gQOR_FX_EDIT_WARN_ON_ASSET_TRANSLATION = 1;
int gQOR_FX_EDIT_WARN_ON_ASSET_AUDITION_UNSUPPORTED = 1;
int gQOR_FX_AUTO_AUDITION_PRESETS_ON_CLICK = 0;
int gQOR_FX_AUTO_AUDITION_PRESETS_ON_KEYS = 0;
int gQOR_FX_AUTO_AUDITION_PRESETS_ON_RETURN = 0;
int gQOR_FX_AUTO_AUDITION_CABS = 0;
int gQOR_FX_AUTO_AUDITION_IN_QOR_FX_MODE = 0;
int gQOR_FX_SHOW_EEFECTS_ICONS_IN_QM = 0;
int gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = 1;
int gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_VIEWS = 0;
int gQOR_FX_DRAG_AND_DROP_TREAT_BANK_AS_VOLUME = 1;
int gQOR_FX_DRAG_AND_DROP_WITHIN_BANK_DEFAULT = 1;
int gQOR_FX_EDITOR_UPDATES_QM_REALTIME = 1;
int gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = 0;
int gQOR_FX_LOOPER1REC_CC_NUM = 24;
int gQOR_FX_LOOPER1PLAY_CC_NUM = 25;
int gQOR_FX_LOOPER1ONCE_CC_NUM = 26;
int gQOR_FX_LOOPER1DUB_CC_NUM = 27;
int gQOR_FX_LOOPER1REV_CC_NUM = 28;
int gQOR_FX_LOOPER2REC_CC_NUM = 29;
int gQOR_FX_LOOPER2PLAY_CC_NUM = 30;
int gQOR_FX_LOOPER2ONCE_CC_NUM = 31;
int gQOR_FX_LOOPER2DUB_CC_NUM = 32;
int gQOR_FX_LOOPER2REV_CC_NUM = 33;
// These defaults overlap the ones above: 28 is also looper 1 reverse, and 29 to 32 are also looper
// 2 record, play, once and overdub. A controller number alone therefore does not identify a
// function; the unit's generation has to be known as well.
int gQOR_FX_TAVO_LOOPERREC_CC_NUM = 28;
int gQOR_FX_TAVO_LOOPERPLAY_CC_NUM = 29;
int gQOR_FX_TAVO_LOOPERONCE_CC_NUM = 30;
int gQOR_FX_TAVO_LOOPERDUB_CC_NUM = 31;
int gQOR_FX_TAVO_LOOPERREV_CC_NUM = 32;
int gQOR_FX_DEFAULT_PRESET_FOLDER_COLUMN = 0;
int gQOR_FX_DEFAULT_EFFECT_FOLDER_COLUMN = 0;
int gQOR_FX_DEFAULT_BANK_FILE_COLUMN = 0;
int gQOR_FX_SMART_STARTUP = 1;
int gQOR_FX_SMART_STARTUP_MODE = 0;
int gQOR_FX_SMART_STARTUP_INDEX = 0;
// The text variables must stay true arrays, because the table below takes their capacity with
// sizeof; a pointer here would yield the size of the pointer. The capacity counts the terminating
// zero, so 256 leaves room for 255 bytes of UTF-8, which is fewer characters when some take
// several bytes.
char gQOR_FX_QORCHANGE_USER_NAME[256] = {};
char gQOR_FX_QORCHANGE_USER_PASSWORD[256] = {};
// Unlike the integers, which are initialised to their defaults, this buffer and the skin file name
// start empty. Their non-empty defaults stand only in the text table and arrive when a caller
// copies them in.
char gQOR_FX_QORCHANGE_URL[512] = {};
char gQOR_FX_DEFAULT_PRESET_FOLDER[1024] = {};
char gQOR_FX_DEFAULT_BANK_FILE[1024] = {};
char gQOR_FX_DEFAULT_PRESET_FILE[1024] = {};
char gQOR_FX_DEFAULT_CACHE_FOLDER[1024] = {};
char gQOR_FX_DEFAULT_EFFECT_FOLDER[1024] = {};
char gQOR_FX_DEFAULT_WORKSPACE_FOLDER[1024] = {};
char gQOR_FX_DEFAULT_SKIN_FILE[256] = {};
char gQOR_FX_SMART_STARTUP_PATH[1024] = {};

// From here on the variables have no row in either table, so loading leaves them alone and saving
// does not write them. Their initial values are repeated in resetUnsavedSettingValues and have to
// be changed in both places.
float gEDITOR_HUE = 0.0f, gEDITOR_CON = 0.0f, gEDITOR_SAT = 1.0f, gEDITOR_BRI = 1.0f;
int gEDITOR_INVERT_COLORS = 0, gEDITOR_COLORIZE = 0, gEDITOR_HUE_ROT = 1, gEDITOR_SAT_MULT = 1, gEDITOR_BRI_MULT = 1;
int gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS = 500;
// Major and minor are separate whole numbers: 7 and 10 mean minor version ten, which is newer than
// 7 and 9. Compare major first and then minor; joined into a decimal fraction, 7.10 would wrongly
// sort below 7.9.
int gQOR_FX_FIRMWARE_VERSION_MAJOR = 7;
int gQOR_FX_FIRMWARE_VERSION_MINOR = 10;
// These four controller numbers are fixed at start-up, while the other second-generation looper
// numbers can be changed through their keys. The 33 is also the default of looper 2 reverse.
int gQOR_FX_TAVO_LOOPERBYP_CC_NUM = 33, gQOR_FX_TAVO_LOOPERHALF_CC_NUM = 120, gQOR_FX_TAVO_LOOPERUNDO_CC_NUM = 121,
    gQOR_FX_TAVO_LOOPERMETRO_CC_NUM = 122;
int gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = 0;

namespace
{
// Each key is the name under which users' values are already stored, so odd spellings such as
// "meterUpdfateRate" have to stay: under a corrected key the old value would not be found and the
// default would apply. Keys must be unique across both tables, since they share one property set
// and the later write would replace the earlier. A default here repeats the variable's
// initialiser; change both together. Rows without a range get the full range of int, so clamping
// leaves their values as they are. With the range 1 to 100, a stored 500 becomes 100 and a stored
// 0 becomes 1.
const IntSettingKey intKeys[] = {
    { "DefaultProfile", &gQOR_FX_MODEL_NUM, 3 },
    { "sysexID", &gQOR_FX_SYSEX_ID, gQOR_FX_DEFAULT_SYSEX_ID },
    { "QEAutoConnectUSB", &gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT, 1 },
    { "QorFxTavoAutoConnect", &gQOR_FX_TAVO_USB_MIDI_AUTO_CONNECT, 1 },
    { "USBConnect", &gQOR_FX_MIDI_USB_DIRECT_CONNECT, 0 },
    { "Lumatie", &gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES, 0 },
    { "qorFxDeviceID", &gQOR_FX_QOR_FX_DEVICE_UID, 1 },
    { "pedalDeviceID", &gQOR_FX_PEDAL_DEVICE_UID, 2 },
    { "defaultMIDIChan", &gQOR_FX_MIDI_CHANNEL, 1 },
    { "defaultPedalMIDIChan", &gQOR_FX_PEDAL_MIDI_CHANNEL, 1 },
    { "mergeOutputDevice", &gQOR_FX_MERGE_MIDI_OUT_ENABLED, 1 },
    { "mergeInputDevice", &gQOR_FX_MERGE_MIDI_IN_ENABLED, 1 },
    { "listenForPCs", &gQOR_FX_LISTEN_FOR_PCS_ENABLED, 1 },
    { "listenForCCs", &gQOR_FX_LISTEN_FOR_CCS_ENABLED, 0 },
    { "useTimerDevice", &gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE, 1 },
    { "useRealAudioDevice", &gQOR_FX_USE_AUDIO_MONITOR_DEVICE, 0 },
    { "MIDIBufferSize", &gQOR_FX_MIDI_BUFFER_SIZE, 256 },
    { "MIDIBufferDelay", &gQOR_FX_MIDI_BUFFER_DELAY, 90 },
    { "MIDIBufferDelayTemp", &gQOR_FX_MIDI_BUFFER_DELAY_TEMP, 90 },
    { "MIDIParamRefreshRate", &gQOR_FX_MIDI_PARAM_REFRESH_RATE, 60 },
    { "MIDIResponseTimeout", &gQOR_FX_MIDI_RESPONSE_TIMEOUT, 0 },
    { "MIDIRequestTimeout", &gQOR_FX_MIDI_REQUEST_TIMEOUT, 0 },
    { "MIDILogEnabled", &gQOR_FX_MIDI_LOG_ENABLED, 0 },
    { "tunerCC", &gQOR_FX_TUNER_CC_NUM, 15 },
    { "tempoCC", &gQOR_FX_TEMPO_CC_NUM, 14 },
    { "ParamPolling", &gQOR_FX_MIDI_POLLING_ENABLED, 0 },
    { "ParamPollingUSB", &gQOR_FX_MIDI_POLLING_ENABLED_USB_ONLY, 1 },
    { "ParamPollingPlaceEffect", &gQOR_FX_MIDI_POLLING_ENABLED_PLACE_EFFECT, 1 },
    { "ParamPollingSelectEffect", &gQOR_FX_MIDI_POLLING_ENABLED_SELECT_EFFECT, 1 },
    { "ParamPollingModelSelect", &gQOR_FX_MIDI_POLLING_ENABLED_MODEL_SELECT, 1 },
    { "ParamPollingParamChange", &gQOR_FX_MIDI_POLLING_ENABLED_PARAM_CHANGE, 1 },
    { "ParamPollingRate", &gQOR_FX_MIDI_POLLING_RATE, 1 },
    { "ParamPollingRateParams", &gQOR_FX_MIDI_POLLING_RATE_PARAMS, 1 },
    { "syncTempoInterval", &gQOR_FX_MIDI_POLLING_ENABLED_TEMPO_SYNC, 0 },
    { "syncTempoTime", &gQOR_FX_MIDI_POLLING_ENABLED_TEMPO, 1 },
    { "syncCPU", &gQOR_FX_MIDI_POLLING_ENABLED_CPU, 1 },
    { "pollUserCabNames", &gQOR_FX_MIDI_POLLING_USER_CAB_NAMES, 1 },
    { "gridUndoLevels", &gQOR_FX_GRID_LEVELS_OF_UNDO, 10, 1, 100 }, // each level holds a whole grid or bank
    { "mouseAccel", &gQOR_FX_WIDGET_MOUSE_ACCELERATION, 3 },
    { "mouseOrientation", &gQOR_FX_WIDGET_MOUSE_ORIENTATATION, 0 },
    { "mouseReverse", &gQOR_FX_WIDGET_MOUSE_REVERSE, 0 },
    { "mouseCircularMode", &gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE, 1 },
    { "mouseCircularModeWrap", &gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE_WRAP, 0 },
    { "PSMMouseWheel", &gQOR_FX_PSM_MOUSEWHEEL_OPTION, 0 },
    { "guiUpdateRate", &gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS, 50 },
    { "meterUpdfateRate", &gQOR_FX_METER_UPDATE_RATE_MILLISECONDS, 15 },
    { "showTooltips", &gQOR_FX_SHOW_ALL_TOOLTIPS, 0 },
    { "showWidgettooltips", &gQOR_FX_SHOW_WIDGET_TOOLTIPS, 0 },
    { "presetDisplayOffset", &gQOR_FX_DISPLAY_OFFSET, 0 },
    { "savePresetLocally", &gQOR_FX_SAVE_PRESET_LOCALLY, 1 },
    { "savePresetRemotely", &gQOR_FX_SAVE_PRESET_REMOTELY, 1 },
    { "savePresetUnlinked", &gQOR_FX_SAVE_PRESET_UNLINKED, 0 },
    { "openAfterSaveToNewLocation", &gQOR_FX_OPEN_AFTER_SAVE_TO_NEW_LOCATION, 0 },
    { "autoRecallPreset", &gQOR_FX_AUTO_RECALL_PRESET, 1 },
    { "autoAudition", &gQOR_FX_AUTO_AUDITION_PRESETS_ON_SELECT, 0 },
    { "autoAuditionPreset", &gQOR_FX_AUTO_AUDITION_PRESETS, 1 },
    { "autoAuditionPresetNumbered", &gQOR_FX_AUTO_AUDITION_PRESETS_NUMBERED, 1 },
    { "commitChangesToPreset", &gQOR_FX_COMMIT_CHANGE_TO_PRESET, 1 },
    { "autoRefreshParams", &gQOR_FX_AUTO_REFRESH_PARAMETERS, 0 },
    { "bankEditSaveToDBOnly", &gQOR_FX_SAVE_BUTTON_SAVES_TO_DB_ONLY, 0 },
    { "bankEditAutoSaveToDB", &gQOR_FX_AUTO_SAVE_TO_DB_ON_PRESET_CHANGE, 0 },
    { "QorFxBankEditAutoSave", &gQOR_FX_AUTO_SAVE_TO_QFX_ON_PRESET_CHANGE, 0 },
    { "ConfirmGlobalBlockSave", &gQOR_FX_TAVO_SHOW_SAVE_GLOBSL_CONFIRMATION, 1 },
    { "ShowAcutalPresetNumbersInBankFiles", &gQOR_FX_USE_ACTUAL_PRESET_NUMBERS_IN_BANK_FILES, 1 },
    { "QMEditOptionDefault", &gQOR_FX_EDIT_OPTION_DEFAULT, 2 },
    { "QMEditOptionCommand", &gQOR_FX_EDIT_OPTION_COMMAND, 1 },
    { "QMEditOptionShift", &gQOR_FX_EDIT_OPTION_SHIFT, 3 },
    { "QMEditWarnOnSourceChange", &gQOR_FX_EDIT_WARN_ON_SOURCE_CHANGE, 1 },
    { "QMEditWarnOnTranslation", &gQOR_FX_EDIT_WARN_ON_ASSET_TRANSLATION, 1 },
    { "QMEditWarnOnAudition", &gQOR_FX_EDIT_WARN_ON_ASSET_AUDITION_UNSUPPORTED, 1 },
    { "QMAutoAuditionOnClick", &gQOR_FX_AUTO_AUDITION_PRESETS_ON_CLICK, 0 },
    { "QMAutoAuditionOnKeys", &gQOR_FX_AUTO_AUDITION_PRESETS_ON_KEYS, 0 },
    { "QMAutoAuditionOnReturn", &gQOR_FX_AUTO_AUDITION_PRESETS_ON_RETURN, 0 },
    { "QMAutoAuditionCabs", &gQOR_FX_AUTO_AUDITION_CABS, 0 },
    { "QMAutoAuditioninQorFxMode", &gQOR_FX_AUTO_AUDITION_IN_QOR_FX_MODE, 0 },
    { "ShowEffectIconsInQM", &gQOR_FX_SHOW_EEFECTS_ICONS_IN_QM, 0 },
    { "QMWarnDnDFilesInTrees", &gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES, 1 },
    { "QMWarnDnDFilesInViews", &gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_VIEWS, 0 },
    { "QMTreatBanksAsVolumes", &gQOR_FX_DRAG_AND_DROP_TREAT_BANK_AS_VOLUME, 1 },
    { "QMDnDWithinBankDefualt", &gQOR_FX_DRAG_AND_DROP_WITHIN_BANK_DEFAULT, 1 },
    { "editorUpdatesQMRealtime", &gQOR_FX_EDITOR_UPDATES_QM_REALTIME, 1 },
    { "QMViewsPersistent", &gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS, 0 },
    { "looper1rec", &gQOR_FX_LOOPER1REC_CC_NUM, 24 },
    { "looper1play", &gQOR_FX_LOOPER1PLAY_CC_NUM, 25 },
    { "looper1once", &gQOR_FX_LOOPER1ONCE_CC_NUM, 26 },
    { "looper1dub", &gQOR_FX_LOOPER1DUB_CC_NUM, 27 },
    { "looper1rev", &gQOR_FX_LOOPER1REV_CC_NUM, 28 },
    { "looper2rec", &gQOR_FX_LOOPER2REC_CC_NUM, 29 },
    { "looper2play", &gQOR_FX_LOOPER2PLAY_CC_NUM, 30 },
    { "looper2once", &gQOR_FX_LOOPER2ONCE_CC_NUM, 31 },
    { "looper2dub", &gQOR_FX_LOOPER2DUB_CC_NUM, 32 },
    { "looper2rev", &gQOR_FX_LOOPER2REV_CC_NUM, 33 },
    { "looperrec", &gQOR_FX_TAVO_LOOPERREC_CC_NUM, 28 },
    { "looperplay", &gQOR_FX_TAVO_LOOPERPLAY_CC_NUM, 29 },
    { "looperonce", &gQOR_FX_TAVO_LOOPERONCE_CC_NUM, 30 },
    { "looperdub", &gQOR_FX_TAVO_LOOPERDUB_CC_NUM, 31 },
    { "looperrev", &gQOR_FX_TAVO_LOOPERREV_CC_NUM, 32 },
    { "defaultPresetFolderColumn", &gQOR_FX_DEFAULT_PRESET_FOLDER_COLUMN, 0 },
    { "defaultEffectFolderColumn", &gQOR_FX_DEFAULT_EFFECT_FOLDER_COLUMN, 0 },
    { "defaultBankFileColumn", &gQOR_FX_DEFAULT_BANK_FILE_COLUMN, 0 },
    { "QESmartStartup", &gQOR_FX_SMART_STARTUP, 1 },
    { "QESmartStartupMode", &gQOR_FX_SMART_STARTUP_MODE, 0 },
    { "QESmartStartupIndex", &gQOR_FX_SMART_STARTUP_INDEX, 0 },
};

// Each size is taken from the array itself, so resizing a buffer, here and in its extern
// declaration, needs no change in the table. The password has a row so that it is reset with the
// rest, but code that reads or writes the settings file must recognise its key and pass over it.
const TextSettingKey textKeys[] = {
    { "userName", gQOR_FX_QORCHANGE_USER_NAME, sizeof (gQOR_FX_QORCHANGE_USER_NAME), "" },
    { "userPass", gQOR_FX_QORCHANGE_USER_PASSWORD, sizeof (gQOR_FX_QORCHANGE_USER_PASSWORD), "" },
    { "qorchangeURL", gQOR_FX_QORCHANGE_URL, sizeof (gQOR_FX_QORCHANGE_URL), gQOR_FX_DEFAULT_QORCHANGE_URL },
    { "defaultPresetFolder", gQOR_FX_DEFAULT_PRESET_FOLDER, sizeof (gQOR_FX_DEFAULT_PRESET_FOLDER), "" },
    { "defaultBankFile", gQOR_FX_DEFAULT_BANK_FILE, sizeof (gQOR_FX_DEFAULT_BANK_FILE), "" },
    { "defaultPresetFile", gQOR_FX_DEFAULT_PRESET_FILE, sizeof (gQOR_FX_DEFAULT_PRESET_FILE), "" },
    { "defaultCacheFolder", gQOR_FX_DEFAULT_CACHE_FOLDER, sizeof (gQOR_FX_DEFAULT_CACHE_FOLDER), "" },
    { "defaultEffectFolder", gQOR_FX_DEFAULT_EFFECT_FOLDER, sizeof (gQOR_FX_DEFAULT_EFFECT_FOLDER), "" },
    { "defaultWorkspaceFolder", gQOR_FX_DEFAULT_WORKSPACE_FOLDER, sizeof (gQOR_FX_DEFAULT_WORKSPACE_FOLDER), "" },
    { "defaultSkinFile", gQOR_FX_DEFAULT_SKIN_FILE, sizeof (gQOR_FX_DEFAULT_SKIN_FILE), "QE.sqory" },
    { "QESmartStartupPath", gQOR_FX_SMART_STARTUP_PATH, sizeof (gQOR_FX_SMART_STARTUP_PATH), "" },
};
} // namespace
// clang-format on

const IntSettingKey* getIntSettingKeys (std::size_t& count) noexcept
{
    // The count comes from the array, so added or removed rows reach callers by themselves. The
    // returned pointer refers to a constant table that exists for the whole run; callers must not
    // free it, and must stay below count because no end marker follows the last row.
    count = std::size (intKeys);
    return intKeys;
}

// Works like getIntSettingKeys. The rows are constant but the buffers they point to are writable,
// which is how callers fill the variables.
const TextSettingKey* getTextSettingKeys (std::size_t& count) noexcept
{
    count = std::size (textKeys);
    return textKeys;
}

// Assigns the initial values again, so that a settings object created later in the same process
// does not inherit what an earlier one left behind. The numbers must match the initialisers at the
// definitions above.
void resetUnsavedSettingValues() noexcept
{
    gEDITOR_HUE = gEDITOR_CON = 0.0f;
    gEDITOR_SAT = gEDITOR_BRI = 1.0f;
    gEDITOR_INVERT_COLORS = gEDITOR_COLORIZE = 0;
    gEDITOR_HUE_ROT = gEDITOR_SAT_MULT = gEDITOR_BRI_MULT = 1;
    gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS = 500;
    gQOR_FX_FIRMWARE_VERSION_MAJOR = 7;
    gQOR_FX_FIRMWARE_VERSION_MINOR = 10;
    gQOR_FX_TAVO_LOOPERBYP_CC_NUM = 33;
    gQOR_FX_TAVO_LOOPERHALF_CC_NUM = 120;
    gQOR_FX_TAVO_LOOPERUNDO_CC_NUM = 121;
    gQOR_FX_TAVO_LOOPERMETRO_CC_NUM = 122;
}

// Clears the buffer, then copies as many whole characters as fit. The source must not lie inside
// the buffer, since clearing would erase it before it is read. A null source leaves an empty text.
void copyTextToSettingBuffer (char* buffer, std::size_t size, const char* utf8) noexcept
{
    // The size check also protects the subtraction below: size is unsigned, so 0 - 1 would wrap to
    // a huge capacity.
    if (buffer == nullptr || size == 0)
        return;

    // Clearing the full size supplies the terminating zero for the copy and removes the tail of a
    // longer earlier text, so an old password does not linger behind a shorter one.
    std::memset (buffer, 0, size);
    if (utf8 == nullptr)
        return;

    auto length = std::strlen (utf8);
    // A text of exactly size - 1 bytes still fits: with 256, 255 bytes pass whole and 256 are cut.
    if (length > size - 1)
    {
        // The loop looks at the first byte that would be dropped. If it is a UTF-8 continuation
        // byte (binary 10xxxxxx), the cut falls inside a character and moves back to that
        // character's first byte. With size 4 and the bytes 61 62 C3 A9, length becomes 3, A9 is a
        // continuation byte, length drops to 2, C3 is not one, and "ab" is kept. With 61 C3 A9 62
        // the byte at 3 is 62, so all three bytes before it stay.
        length = size - 1;
        // Never leave half of a multi-byte character at the end.
        while (length > 0 && (static_cast<unsigned char> (utf8[length]) & 0xC0) == 0x80)
            --length;
    }
    // At most size - 1 bytes are written, so the last byte of the buffer keeps its zero.
    std::memcpy (buffer, utf8, length);
}
