/*
 * Sits between the editor's grid, two in-memory block models and the connected unit, and runs the
 * audio callback. A grid change reaches changeListenerCallback, which mirrors the graph into the
 * model that gQOR_FX_MODEL_NUM selects; sendGridToEditor then passes it to the unit, waiting on
 * timers while the unit is busy. Audio takes its own path: processBlock applies the gains, cuts
 * the block into steps and lets each step advance the active model's controllers. Block and grid
 * data are used under the model lock, while the levels and switches set through setParameter
 * change under the callback lock. The graph, the preset manager and the protocol may each be
 * absent, so the code that needs them tests for null first.
 */
#include "QorFxFilter.h"

#include "AssetManager/database/AssetUtilities.h"
#include "EngineConstants.h"
#include "ModifierCallback.h"
#include "NyoAudioFilterStreamingDeviceManager.h"
#include "QorFxComponent.h"
#include "SettingsKeys.h"
#include "TimerThread.h"
#include "UnitModelLock.h"
#include "grid/GridFilterGraph.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "presets/PresetManager.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/GlobalBlock.h"
#include "unitmodel1/core/GridLinkHooks.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/effects/BlockTable.h"
#include "unitmodel1/effects/delay.h"
#include "unitmodel1/effects/pitch.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Params.h"
#include "unitmodel2/Protocol2Records.h"
#include "unitmodel2/Protocol2Routing.h"

#include <algorithm>
#include <cmath>

// One value shared by the whole process, not one per filter: constructing a filter resets it to -1
// and setStateInformation overwrites it with the restored number.
int QorFxFilter::mLastMidiController = -1;

namespace
{
// The models number the 48 cells down the columns (column * 4 + row), while the graph numbers them
// along the rows (row * 12 + column). Code that crosses from one to the other has to convert the
// index.
constexpr int gridColumns = 12;
constexpr int gridRows = 4;
constexpr int gridCells = gridColumns * gridRows;
// Effect ids that stand for selections outside the grid cells, returned by getSelectedEffectId.
// The input and output ids also find the blocks that mirrorInto wires to the first and last
// columns.
constexpr int inputEffectId = 139;
constexpr int outputEffectId = 140;
constexpr int controllersEffectId = 141;
// Operation codes for the third argument of a first-generation block's set function; the same
// function stores a value, restores a default or switches the bypass depending on this code.
constexpr int firstGenerationSetValue = 28;
constexpr int firstGenerationSetDefault = 27;
constexpr int firstGenerationSetBypass = 23;
constexpr int bypassParameter = 1001;
// Index of the first of 171 consecutive on/off words in the second-generation patch; setParamSet
// adds its own index, so the last one lies at 3447 + 170 = 3617.
constexpr int paramSetWord = 3447;

// Model number 3 means the second generation; every other number is handled as the first.
bool isSecondGeneration() noexcept
{
    return gQOR_FX_MODEL_NUM == 3;
}

// Gives 0.5 for an id with no member behind it, so getParameter answers noParameterId with a
// middle value instead of reading through null.
float readValue (const float* value) noexcept
{
    return value != nullptr ? *value : 0.5f;
}
} // namespace

juce::AudioProcessorEditor* QorFxFilter::createEditor()
{
    return new QorFxComponent (this);
}

// The factory function that JUCE's wrapper code calls to obtain the processor; the caller takes
// ownership of the result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QorFxFilter();
}

QorFxFilter::QorFxFilter()
{
    juce::FloatVectorOperations::disableDenormalisedNumberSupport();
    gInterpCutoff = 0.6666667f;
    mLastMidiController = -1;

    PROTOCOL1::config[16] = 2;
    PROTOCOL2::getConfig()[215] = 500;

    // The first generation's built block types register themselves and its model hooks before its blocks are made.
    // Its sample buffers wait until a first-generation unit or file is in use.
    PROTOCOL1::setUpFirstGenerationModel();
    if (gQOR_FX_MODEL_NUM != 3)
        PROTOCOL1::useSampleBuffers();
    PROTOCOL2::initEffects();
    PROTOCOL1::global_init();

    // The grid reaches the first-generation model through hooks; the second generation's is read directly.
    gridModelLink.setModelLock (&getModelLock());
    gridModelLink.setFirstGenerationHooks (PROTOCOL1::makeFirstGenerationGridHooks (&getModelLock()));
    // Folder scans decode older second-generation presets with the live model's defaults, under this lock.
    AssetUtilities::setModelLock (&getModelLock());
    // The grid's own stores (after a placed effect, an undo, a reset) send the edited preset to the unit as its
    // current preset and mark it changed.
    gridModelLink.setPresetHooks ([this] { return presetManager != nullptr && presetManager->isEmptyPreset(); },
                                  [this]
                                  {
                                      // Both hooks read presetManager when they run, not when they
                                      // are installed, so they work although setPreset hands the
                                      // manager over later. Until then a store does nothing and
                                      // the first hook reports that the preset is not empty.
                                      if (presetManager == nullptr)
                                          return;
                                      presetManager->storePreset (presetManager->getCurrentPresetIndex(),
                                                                  PresetManager::unit, -1);
                                      presetManager->presetChanged (true, -1, -1);
                                  });

    // Both models start with empty grids.
    auto** grid2 = PROTOCOL2::getEffectsGrid();
    // An empty cell holds the model's shared null block rather than a null pointer; mirrorInto
    // still tests for both.
    for (int cell = 0; cell < gridCells; ++cell)
        grid2[cell] = PROTOCOL2::getNullEffect();

    // Starting layout of two inputs and two outputs. prepareToPlay later rebuilds the models if
    // the device's rate differs from the one they run at.
    setPlayConfigDetails (2, 2, 48000.0, 512);
}

// The teardown order matters: the timers stop first because their callbacks use the graph and the
// protocol, then the graph and the preset manager lose their pointers to this filter, and only
// then are the models' effects deleted.
QorFxFilter::~QorFxFilter()
{
    stopTimer (gridRetryTimer);
    stopTimer (replaceSelectedTimer);
    stopTimer (bypassSendTimer);

    setGraph (nullptr);
    if (presetManager != nullptr)
        presetManager->removeChangeListener (this);

    // The model lock registered with AssetUtilities is global. It is withdrawn only if it is still
    // this filter's, so that a lock registered by another filter stays in place.
    if (AssetUtilities::getModelLock() == &getModelLock())
        AssetUtilities::setModelLock (nullptr);

    // Held while the models are taken apart, so that no audio block runs inside that lock on
    // blocks that are being deleted.
    const juce::ScopedLock sl (getCallbackLock());
    PROTOCOL2::deleteEffects();
    PROTOCOL1::deleteEffects();
    PROTOCOL1::pddestroy();
}

//======================================================================================================================
void QorFxFilter::setGraph (GridFilterGraph* graph)
{
    // Swaps the graph without owning it. The old graph is released completely before the new one
    // is connected; null just disconnects, which is how the destructor uses it.
    if (gridGraph != nullptr)
    {
        gridGraph->removeChangeListener (this);
        if (gridGraph->getModelLink() == &gridModelLink)
            gridGraph->setModelLink (nullptr); // the link dies with the filter: never leave it behind
    }
    gridGraph = graph;
    stopTimer (gridRetryTimer);
    stopTimer (bypassSendTimer);
    // Queued sends and the pending mark describe the previous graph's edits, so they are cleared
    // together with the timers; otherwise a late timer would send the new graph's grid as if it
    // had been edited.
    gridEditPending = false;
    gridRetries = 0;
    if (gridGraph != nullptr)
    {
        // The load count is taken at the hand-over, so that presets loaded into this graph earlier
        // are not mistaken by dropWorkOfAnEarlierPreset for a load that happened since.
        presetLoadsSeen = gridGraph->getPresetLoadCount();
        gridGraph->addChangeListener (this);
        gridGraph->setModelLink (&gridModelLink);
    }
}

// Replaces the manager, which is not owned. If a preset index was restored before the manager
// existed, it is recalled now; a negative index recalls nothing. Handing over the same manager
// again registers the listener anew and repeats the recall.
void QorFxFilter::setPreset (PresetManager* manager)
{
    if (presetManager != nullptr)
        presetManager->removeChangeListener (this);
    presetManager = manager;
    if (presetManager == nullptr)
        return;

    presetManager->addChangeListener (this);
    if (currentPreset >= 0)
        presetManager->recallPreset (currentPreset, -1, -1);
}

void QorFxFilter::setModelNum (int model)
{
    // Under the callback lock: the clock thread reads the model while it steps the models.
    if (model != gQOR_FX_MODEL_NUM)
        UnitModelLock::setModelNumber (model);
    // Set even when the model number was already 3, since the test above skips only the switch
    // itself.
    if (model == 3)
        gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = 1;
}

void QorFxFilter::setFirmwareVersionMajor (int major)
{
    gQOR_FX_FIRMWARE_VERSION_MAJOR = major;
}

void QorFxFilter::setFirmwareVersionMinor (int minor)
{
    gQOR_FX_FIRMWARE_VERSION_MINOR = minor;
}

//======================================================================================================================
float* QorFxFilter::ownValue (int id) noexcept
{
    // Maps the filter's own ids to their members. Null means that the id has no storage here, and
    // each caller handles that: writes are skipped, getParameterText returns an empty string and
    // readValue falls back to 0.5.
    switch (id)
    {
        case inputLevelId:
            return &inputLevel;
        case outputLevelId:
            return &outputLevel;
        case globalBypassId:
            return &globalBypass;
        case muteId:
            return &mute;
        case deEmphasisId:
            return &deEmphasis;
        default:
            return nullptr;
    }
}

// Relies on the own ids lying between inputLevelId and deEmphasisId. An id outside that range,
// other than noParameterId, is treated as a parameter of the selected effect, so a new own id
// needs a place in the range as well as a case in ownValue.
static bool isOwnId (int id) noexcept
{
    return id == QorFxFilter::noParameterId || (id >= QorFxFilter::inputLevelId && id <= QorFxFilter::deEmphasisId);
}

// Turns the graph's selection into an effect id. A grid block with the selected id wins; the
// special selections are tried only when there is none, so 1000 without such a block gives 140.
// The result is -1 when nothing matches, and callers treat a negative id as no effect.
int QorFxFilter::getSelectedEffectId() const
{
    if (gridGraph == nullptr)
        return -1;

    const auto selected = gridGraph->getCurrentlySelectedBlockID();
    if (auto* block = gridGraph->getFilterBlockByID ((juce::uint32) selected))
        return (int) block->filterId;

    switch (selected)
    {
        case -1:
            return inputEffectId;
        case 1000:
            return outputEffectId;
        case -2:
            return controllersEffectId;
        default:
            return -1;
    }
}

void QorFxFilter::storeOwnValue (float& member, float value)
{
    // The processing callback reads the levels and switches once per block, inside this lock.
    const juce::ScopedLock sl (getCallbackLock());
    member = value;
}

// Routes a value by its id: own ids end in a member of the filter, all others go to the effect
// selected in the graph at this moment. The same id can therefore reach different effects as the
// selection moves.
void QorFxFilter::setParameter (int id, float value)
{
    if (isOwnId (id))
    {
        // An unchanged value is not stored again, which spares the callback lock that the audio
        // thread also needs.
        if (auto* member = ownValue (id))
            if (*member != value || std::isnan (value))
                storeOwnValue (*member, value);
        return;
    }

    if (gridGraph == nullptr)
        return;

    const auto effect = getSelectedEffectId();
    if (effect < 0)
        return;

    {
        // The surrounding braces release the model lock before presetManager is told, so its
        // reaction does not run under the lock taken here. An effect id unknown to the first
        // generation returns from inside, before the preset is marked as changed.
        const juce::ScopedLock sl (getModelLock());
        if (isSecondGeneration())
        {
            PROTOCOL2::setParamVal (effect, id, value);
        }
        else
        {
            auto* block = PROTOCOL1::findEffect (effect);
            if (block == nullptr)
                return;
            if (block->type > 1 && block->set != nullptr)
                block->set (block, id, firstGenerationSetValue, value);
        }
    }

    if (presetManager != nullptr)
        presetManager->presetChanged (true, effect, -1);
}

void QorFxFilter::setParameterDefault (int id)
{
    if (isOwnId (id))
    {
        // The two levels go back to 0.5, the switches to 0 (off).
        const float defaults = (id == inputLevelId || id == outputLevelId) ? 0.5f : 0.0f;
        if (auto* member = ownValue (id))
            if (*member != defaults)
                storeOwnValue (*member, defaults);
        return;
    }

    if (gridGraph != nullptr)
        setParameterDefault (getSelectedEffectId(), id);
}

// Restores a parameter of a given effect, whatever is selected. Unlike setParameter, it does not
// tell presetManager about the change.
void QorFxFilter::setParameterDefault (int effect, int id)
{
    if (effect < 0)
        return;

    const juce::ScopedLock sl (getModelLock());
    if (isSecondGeneration())
    {
        PROTOCOL2::setParamValDefault (effect, id, -1);
        return;
    }

    if (auto* block = PROTOCOL1::findEffect (effect))
        if (block->type > 1 && block->set != nullptr)
            block->set (block, id, firstGenerationSetDefault, 0.0f);
}

float QorFxFilter::getParameter (int id)
{
    // Own values are read without the model lock. Without a graph or a selected effect the answer
    // is 0, which a caller cannot tell from a stored 0.
    if (isOwnId (id))
        return readValue (ownValue (id));

    if (gridGraph == nullptr)
        return 0.0f;

    const auto effect = getSelectedEffectId();
    if (effect < 0)
        return 0.0f;

    const juce::ScopedLock sl (getModelLock());
    if (isSecondGeneration())
        return (float) PROTOCOL2::getParamVal (effect, id);

    auto* block = PROTOCOL1::findEffect (effect);
    if (block == nullptr)
        return 0.0f;

    // The live readings (meters, sync, looper) belong to the effect blocks; the stored raw values are read here.
    if (float reading = 0.0f; PROTOCOL1::readBlockMeter (block, id, &reading))
        return reading;
    // Raw values exist only for ids below the block's numParams. Others fall through to 0 instead
    // of reading past the array.
    if (id >= 0 && id < block->numParams && block->params != nullptr)
        return (float) block->params[id];

    return 0.0f;
}

const juce::String QorFxFilter::getParameterName (int id)
{
    switch (id)
    {
        case inputLevelId:
            return "Input Level";
        case outputLevelId:
            return "Output Level";
        case globalBypassId:
            return "GlobalBypass";
        case deEmphasisId:
            return "DeEmphasis";
        default:
            return {};
    }
}

const juce::String QorFxFilter::getParameterText (int id)
{
    // Two decimals, so a level of 0.5 reads "0.50"; an id without a member gives an empty string.
    if (auto* member = ownValue (id))
        return juce::String (*member, 2);
    return {};
}

//======================================================================================================================
void QorFxFilter::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (gridGraph == nullptr || source != gridGraph)
        return;

    // Runs before this change is handled, so that it clears only work left from before a preset
    // load and not the send queued below.
    dropWorkOfAnEarlierPreset();

    if (gridGraph->hasChanged())
    {
        // Keeps the processor from being given audio blocks while the active model's cells and
        // inputs are rewritten.
        suspendProcessing (true);
        mirrorGrid();
        // Remembered until the unit is free to take it: the graph's own flag is cleared by the next selection.
        gridEditPending = true;

        // A bypass change takes the delayed route. Each further one restarts the timer, so several
        // quick presses end in one send after the last. The flag is cleared here because it
        // describes this change only.
        if (gridGraph->bypassSentToUnit)
        {
            gridGraph->bypassSentToUnit = false;
            startTimer (bypassSendTimer, bypassSendMs);
        }
        else
        {
            sendGridToEditor (true);
        }
        suspendProcessing (false);
    }

    updateFirstGenerationLoad();
}

// Compares the graph's load count with the last one seen and discards queued sends if it moved.
// With 4 seen and 5 reported it clears the timers and flags, remembers 5 and returns true; the
// next call returns false. sendGridToEditor gives up on true, while changeListenerCallback carries
// on with its new change.
bool QorFxFilter::dropWorkOfAnEarlierPreset()
{
    if (gridGraph == nullptr || gridGraph->getPresetLoadCount() == presetLoadsSeen)
        return false;

    // Another preset was loaded since the work was queued: its grid is not the one the unit should get.
    presetLoadsSeen = gridGraph->getPresetLoadCount();
    stopTimer (gridRetryTimer);
    stopTimer (bypassSendTimer);
    gridEditPending = false;
    gridRetries = 0;
    return true;
}

void QorFxFilter::updateFirstGenerationLoad()
{
    // A base of 9 plus the cpu figure of each placed block. Two blocks of 30 and 45 give 84, which
    // getFilterInfo divides by 350 and reports as 0.24.
    double load = 9.0;
    const juce::ScopedLock sl (getModelLock());
    for (const auto* block : PROTOCOL1::effects_grid)
        if (block != nullptr && block != &PROTOCOL1::nulleff)
            load += block->cpu;
    firstGenerationLoad = load;
}

namespace
{
/** What mirroring and the grid record need of the first-generation model. Callers hold the model lock. */
struct FirstGenerationGrid
{
    using Block = PROTOCOL1::BLOCK;
    static Block** cells() noexcept { return PROTOCOL1::effects_grid; }
    static Block* nullBlock() noexcept { return &PROTOCOL1::nulleff; }
    static Block* find (int id) noexcept { return PROTOCOL1::findEffect (id); }
    static Block* take (Block* block) noexcept { return PROTOCOL1::getEffect (block); }
    static void give (Block* block) noexcept { PROTOCOL1::returnEffect (block); }
    static Block* inputBlock() noexcept { return PROTOCOL1::findEffect (inputEffectId); } // the input noise gate
    static Block* outputBlock() noexcept { return PROTOCOL1::findEffect (outputEffectId); }

    static void setBypass (Block* block, bool bypassed) noexcept
    {
        // Going through set lets the block's own code react to the switch; writing the flag
        // directly is the fallback.
        if (block->set != nullptr)
            block->set (block, bypassParameter, firstGenerationSetBypass, bypassed ? 1.0f : 0.0f);
        else
            block->bypassed = bypassed ? 1 : 0; // a block type without a setter keeps only its flag
    }

    /** The model's own routing words follow the mirrored cell, so that its own refresh rebuilds the same links. */
    static void cellMirrored (int cell, const Block* block, int inputMask) noexcept
    {
        const auto occupied = block != nullptr && block != &PROTOCOL1::nulleff;
        PROTOCOL1::patch.grid[cell][0] = occupied ? block->id : 0;
        // A first-column cell gets the bit of its own row, not the mask of its inputs: cell 2
        // stores 1 << 2 = 4, although its only input is entry 0. Later columns store the mask, for
        // instance 5 when rows 0 and 2 feed the cell.
        PROTOCOL1::patch.grid[cell][1] = ! occupied ? 0 : (cell < gridRows ? 1 << (cell % gridRows) : inputMask);
    }
};

/** The same for the second-generation model. */
struct SecondGenerationGrid
{
    using Block = PROTOCOL2::BLOCK;
    static Block** cells() noexcept { return PROTOCOL2::getEffectsGrid(); }
    static Block* nullBlock() noexcept { return PROTOCOL2::getNullEffect(); }
    static Block* find (int id) noexcept { return PROTOCOL2::findEffect (id); }
    static Block* take (Block* block) noexcept { return PROTOCOL2::getEffect (block); }
    static void give (Block* block) { PROTOCOL2::returnEffect (block); }
    static Block* inputBlock() noexcept { return PROTOCOL2::findEffect (inputEffectId); }
    static Block* outputBlock() noexcept { return PROTOCOL2::findEffect (outputEffectId); }

    static void setBypass (Block* block, bool bypassed)
    {
        PROTOCOL2::setParamVal (block->id, bypassParameter, bypassed ? 1.0f : 0.0f);
    }

    // Nothing to keep in step here; it exists so that mirrorInto can call it for either model.
    static void cellMirrored (int, const Block*, int) noexcept {}
};

/** Bit k set for every input k that is a real block. */
template <typename Model>
int inputMaskOf (const typename Model::Block& block) noexcept
{
    // Inputs from rows 0 and 2 give 1 + 4 = 5. Null pointers and the null block both count as
    // unconnected.
    int mask = 0;
    for (int k = 0; k < gridRows; ++k)
        if (block.inputs[k] != nullptr && block.inputs[k] != Model::nullBlock())
            mask |= 1 << k;
    return mask;
}

/** Copies the grid model into a model's grid: blocks, bypass states, inputs and the output block's inputs. */
template <typename Model>
void mirrorInto (const GridFilterGraph& graph)
{
    // Rebuilds the whole model grid from the graph on every call rather than applying differences.
    // The caller holds the model lock, because the cells pass through half-built states on the
    // way.
    auto** grid = Model::cells();
    auto* nullBlock = Model::nullBlock();
    auto* inputBlock = Model::inputBlock();
    auto* outputBlock = Model::outputBlock();
    // Graph cells with a filterId below 100, and ids the model does not know, yield null and are
    // mirrored as empty cells.
    const auto modelBlockOf = [] (const FilterBlock* cell) -> typename Model::Block*
    { return cell != nullptr && cell->filterId >= 100 ? Model::find ((int) cell->filterId) : nullptr; };

    // Blocks the grid no longer holds (an undo, a rebuilt grid) go back to the model's pool, as a cleared cell's do:
    // the amp names, the pages and the preset image read whether a block is placed.
    std::vector<typename Model::Block*> placedBefore;
    // Recorded before the loop below overwrites the cells; afterwards there would be no trace of
    // which blocks had been placed.
    for (int modelCell = 0; modelCell < gridCells; ++modelCell)
        if (grid[modelCell] != nullptr && grid[modelCell] != nullBlock)
            placedBefore.push_back (grid[modelCell]);

    for (int column = 0; column < gridColumns; ++column)
    {
        for (int row = 0; row < gridRows; ++row)
        {
            // Column 2, row 1 is model cell 2 * 4 + 1 = 9, but graph index 1 * 12 + 2 = 14.
            const auto modelCell = column * gridRows + row;
            const auto isLastColumn = column == gridColumns - 1;
            grid[modelCell] = nullBlock;

            auto* cell = graph.getFilterBlockByIndex (row * gridColumns + column);
            auto* block = modelBlockOf (cell);
            if (block == nullptr)
            {
                // The output block keeps one input per row of the last column. It has to be
                // cleared here, or it would go on pointing to a block that has left the cell.
                if (isLastColumn && outputBlock != nullptr)
                    outputBlock->inputs[row] = nullptr;
                Model::cellMirrored (modelCell, nullptr, 0);
                continue;
            }

            if (block->type > 1)
                Model::setBypass (block, cell->bypass);

            grid[modelCell] = block;
            auto* used = Model::take (block);
            if (used == nullptr || used == nullBlock)
            {
                Model::cellMirrored (modelCell, nullptr, 0);
                continue;
            }

            for (int k = 0; k < gridRows; ++k)
            {
                // Each input is cleared first, so links removed from the graph disappear. In the
                // first column only input 0 is filled, with the input block, whatever row the cell
                // is in.
                used->inputs[k] = nullptr;
                if (column == 0)
                {
                    if (k == 0)
                        used->inputs[k] = inputBlock;
                    continue;
                }

                // Only the column to the left can feed a cell. For a cell in column 3, input 2
                // looks at graph index 2 * 12 + 2 = 26 and is connected only if the graph holds a
                // link between the two blocks.
                auto* from = graph.getFilterBlockByIndex (k * gridColumns + column - 1);
                if (from != nullptr && graph.isConnectionBetween (from->blockId, cell->blockId, 0, 0))
                    used->inputs[k] = modelBlockOf (from);
            }

            if (isLastColumn && outputBlock != nullptr)
                outputBlock->inputs[row] = used;
            Model::cellMirrored (modelCell, used, inputMaskOf<Model> (*used));
        }
    }

    // This waits until the grid is complete, because a block missing from its old cell may have
    // moved to another one. Only blocks found in no cell at all are returned.
    for (auto* block : placedBefore)
        if (std::find (grid, grid + gridCells, block) == grid + gridCells)
            Model::give (block);
}

/** The record that setGrid sends, from a model's grid. */
template <typename Model>
std::array<GRID, 48> gridRecordOf()
{
    // The record follows the model's cell order and starts zeroed, so skipped cells are sent as id
    // 0 with mask 0.
    std::array<GRID, 48> record {};
    auto** grid = Model::cells();
    for (int cell = 0; cell < gridCells; ++cell)
    {
        const auto* block = grid[cell];
        if (block == nullptr || block->id <= 0 || Model::find (block->id) == nullptr)
            continue;
        // First-column cells go out with mask 0, although their input 0 points to the input block;
        // later columns carry the mask of the rows that feed them.
        record[(size_t) cell] = { block->id, cell < gridRows ? 0 : inputMaskOf<Model> (*block) };
    }
    return record;
}
} // namespace

void QorFxFilter::mirrorGrid()
{
    if (gridGraph == nullptr)
        return;

    // The lock is taken before the generation is tested and held through the copy.
    const juce::ScopedLock sl (getModelLock());
    if (isSecondGeneration())
        mirrorInto<SecondGenerationGrid> (*gridGraph);
    else
        mirrorInto<FirstGenerationGrid> (*gridGraph);
}

// Takes no lock itself. sendGridToEditor calls it with the model lock held, as another caller
// would have to, because it walks the live cells.
std::array<GRID, 48> QorFxFilter::buildGridRecord() const
{
    return isSecondGeneration() ? gridRecordOf<SecondGenerationGrid>() : gridRecordOf<FirstGenerationGrid>();
}

void QorFxFilter::sendGridToEditor (bool send)
{
    if (protocol == nullptr || gridGraph == nullptr)
    {
        gridRetries = 0;
        return;
    }

    // A retry may fire after another preset was loaded; it then ends here instead of sending that
    // preset's grid as an edit.
    if (dropWorkOfAnEarlierPreset())
        return;

    // Tested before gridEditPending is cleared, so the mark survives each wait and the retry still
    // knows there is an edit to send.
    if (protocol->isUpdatingGrid() || protocol->getCallbackLockOwner() != nullptr || protocol->isUploading())
    {
        // The unit is busy: try again shortly, for as long as it takes, so the edit reaches it when it is free.
        ++gridRetries;
        startTimer (gridRetryTimer, gridRetryMs);
        return;
    }

    gridRetries = 0;
    // Read before the mark is cleared in the next step. The graph's own flag alone would miss an
    // edit if the selection changed while the unit was busy.
    const auto edited = gridEditPending || gridGraph->hasChanged();
    if (send)
        gridEditPending = false;

    protocol->setConnected (send);

    if (edited && presetManager != nullptr && presetManager->hasChanged())
    {
        // Building the record in a lambda limits the model lock to the copy; it is released before
        // the protocol starts to send.
        const auto record = [this]
        {
            const juce::ScopedLock sl (getModelLock());
            return buildGridRecord();
        }();
        if (send)
        {
            protocol->setGrid (record.data());
            startTimer (replaceSelectedTimer, replaceSelectedMs);
        }
    }
    else if (send)
    {
        // Without an edited grid to send, the selected block is still placed on the unit again
        // after the delay, as it is after a sent grid.
        startTimer (replaceSelectedTimer, replaceSelectedMs);
    }

    protocol->setConnected (true);
}

void QorFxFilter::replaceSelectedBlock()
{
    if (protocol == nullptr)
    {
        stopTimer (replaceSelectedTimer);
        return;
    }

    // Returning without stopping the timer is what makes this wait: the timer repeats until the
    // upload is over. An upload that is itself placing an effect does not hold it back.
    if (protocol->isUploading() && ! protocol->isPlacingEffect())
        return; // fires again later

    stopTimer (replaceSelectedTimer);

    // From here on the timer is stopped, so the attempt is made once; if one of these tests fails,
    // the block is not placed later by this timer.
    if (gridGraph == nullptr || ! gridGraph->shouldReselectOnUnit() || protocol->isDownloading())
        return;

    const auto index = gridGraph->getFilterBlockIndexByID ((juce::uint32) gridGraph->getCurrentlySelectedBlockID());
    auto* block = gridGraph->getFilterBlockByIndex (index);
    if (index < 0 || block == nullptr)
        return;

    // Converts the graph index to the models' cell order: index 38 is row 3, column 2, so the cell
    // is 2 * 4 + 3 = 11.
    protocol->placeEffect ((int) block->filterId, (index % gridColumns) * gridRows + index / gridColumns);
}

void QorFxFilter::timerCallback (int timerId)
{
    // These timers repeat until stopped. The two send timers are stopped before the send, because
    // sendGridToEditor may start the retry timer again and a later stop would cancel it.
    // replaceSelectedBlock decides for itself when its timer ends.
    switch (timerId)
    {
        case gridRetryTimer:
            stopTimer (gridRetryTimer);
            sendGridToEditor (true);
            break;
        case replaceSelectedTimer:
            replaceSelectedBlock();
            break;
        case bypassSendTimer:
            stopTimer (bypassSendTimer);
            sendGridToEditor (true);
            break;
        default:
            break;
    }
}

void QorFxFilter::setParamSet (int index, bool on)
{
    if (juce::isPositiveAndBelow (index, 171))
    {
        const juce::ScopedLock sl (getModelLock());
        PROTOCOL2::getPatch()[paramSetWord + index] = on ? 1 : 0;
    }

    if (protocol != nullptr)
        protocol->setParamSet (index, on, true);

    sendChangeMessage();
}

//======================================================================================================================
void QorFxFilter::sendModifierMessage (void* modifiers)
{
    // A modifier moves: the clock keeps the models' steps at the full rate.
    TimerThread::requestFullRate();
    // Measures time by the start of the audio block, not by the clock at this call, so a block's
    // many modifier steps cause at most one relay. With an interval of 50 and a last relay at
    // 1000, a block starting at 1050 is skipped and one at 1051 passes.
    const auto now = blockStartMs.load();
    if (now <= lastModifierRelayMs.load() + gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS)
        return;

    lastModifierRelayMs = now;
    if (auto* relay = ModifierCallback::getInstance())
    {
        // Only the pointer is handed on, and sendChangeMessage reaches its listeners later, so the
        // modifiers must still exist by then.
        if (isSecondGeneration())
            relay->secondGenerationModifiers = modifiers;
        else
            relay->firstGenerationModifiers = modifiers;
        relay->sendChangeMessage();
    }
}

float QorFxFilter::getModifierParameter (int modifierId, int setting)
{
    constexpr int numSettings = 15;
    if (! juce::isPositiveAndBelow (setting, numSettings))
        return 0.0f;

    if (isSecondGeneration())
    {
        // An id of 0 or below reads the initial values instead of a stored modifier.
        if (modifierId <= 0)
            return PROTOCOL2::getModifierInitVals()[setting];

        // Second-generation ids start at 100: id 105 is record 5, and 100 to 123 are accepted. Ids
        // from 1 to 99 become negative and give 0.
        const auto record = modifierId - 100;
        if (! juce::isPositiveAndBelow (record, 24))
            return 0.0f;
        const auto& modifier = PROTOCOL2::getModifiers()[record];
        return modifier.slot != nullptr ? (float) modifier.slot[setting] : 0.0f;
    }

    // The first generation uses the id directly as an index from 0 to 16.
    if (! juce::isPositiveAndBelow (modifierId, 17))
        return 0.0f;
    return (float) PROTOCOL1::patch.modifiers[modifierId][setting];
}

//======================================================================================================================
void QorFxFilter::prepareToPlay (double sampleRate, int)
{
    // No block is processed while the delay lengths and channel counts below change.
    suspendProcessing (true);

    // The models follow the device's rate: their coefficients, delay lengths and control rates are rebuilt when it
    // changes (a second call at the same rate keeps their state). The step stays 256 samples whatever the device's
    // block size: processBlock cuts every block into such steps.
    preparedSampleRate = sampleRate;
    if (sampleRate > 0.0 && static_cast<float> (sampleRate) != gFS)
    {
        const juce::ScopedLock sl (getModelLock());
        setEngineSampleRate (sampleRate);
        PROTOCOL1::resizeEffects();
        PROTOCOL2::resizeEffects();
    }

    // Held to one or two channels, the most that the left and right working buffers can take. A
    // device with fewer than two active inputs counts as mono even if the processor reports two,
    // and processStep then copies the left channel to both sides.
    numInputs = (unsigned) juce::jlimit (1, 2, getTotalNumInputChannels());
    numOutputs = (unsigned) juce::jlimit (1, 2, getTotalNumOutputChannels());
    if (deviceManager != nullptr && deviceManager->getCurrentAudioDevice() != nullptr
        && deviceManager->getAudioDeviceSetup().inputChannels.countNumberOfSetBits() < 2)
        numInputs = 1;

    suspendProcessing (false);
}

namespace
{
/** A first-generation looper with work: recording, playing, or a press that the next step applies. */
bool isLooperRunning (PROTOCOL1::DELAY& delay) noexcept
{
    return delay.loop.record != 0 || delay.loop.play != 0 || std::atomic_ref<int32_t> (delay.toggles).load() != 0;
}
} // namespace

// Handles one slice of a block. numSamples must not exceed the working buffers, which processBlock
// ensures by cutting at gBLOCKSIZE. The generation is passed in rather than read here, so it
// cannot change between the slices of one block.
void QorFxFilter::processStep (float* const* channels, int numChannels, int start, int numSamples,
                               bool secondGeneration)
{
    std::copy_n (channels[0] + start, numSamples, buffL.data());
    if (numInputs > 1 && numChannels > 1)
        std::copy_n (channels[1] + start, numSamples, buffR.data());
    else
        std::copy_n (buffL.data(), numSamples, buffR.data());

    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) buffL[(size_t) i] * buffL[(size_t) i] + (double) buffR[(size_t) i] * buffR[(size_t) i];
    const auto mean = numSamples > 0 ? sum / numSamples : 0.0;
    // Smooths the summed power of both channels by a tenth per step. A steady 0.5 on both sides
    // settles at 0.25 + 0.25 = 0.5, about -3 dB. The floor of 1.0e-14 keeps the logarithm away
    // from zero, so silence ends at -140 dB.
    smoothedPower = std::max (1.0e-14, 0.9 * smoothedPower + 0.1 * mean);
    const auto powerDb = (float) (10.0 * std::log10 (smoothedPower));
    PROTOCOL1::main_power_dB = powerDb;
    PROTOCOL2::main_power_dB = powerDb;

    // The models step their controllers once per 256 samples; a shorter remainder waits for the next block.
    pendingControllerSamples += numSamples;
    // With device blocks of 100 samples the third brings the count to 300: one controller step
    // runs and 44 samples stay for later. The controllers therefore keep their pace whatever the
    // block size.
    while (pendingControllerSamples >= gBLOCKSIZE)
    {
        pendingControllerSamples -= gBLOCKSIZE;
        if (secondGeneration)
            PROTOCOL2::controllers (this);
        else
        {
            PROTOCOL1::controllers (this);
            PROTOCOL1::delay_runLoopers();
            if (isLooperRunning (PROTOCOL1::delay1) || isLooperRunning (PROTOCOL1::delay2))
                TimerThread::requestFullRate();
        }
        ++controllerSteps;
    }

    if (globalBypass != 0.0f)
    {
        if (mute != 0.0f)
        {
            std::fill_n (buffL.data(), numSamples, 0.0f);
            std::fill_n (buffR.data(), numSamples, 0.0f);
        }
        std::copy_n (buffL.data(), numSamples, channels[0] + start);
        if (numChannels > 1)
            std::copy_n (buffR.data(), numSamples, channels[1] + start);
    }
}

void QorFxFilter::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    blockStartMs = juce::Time::getMillisecondCounterHiRes();

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    if (numChannels < 1 || numSamples < 1)
        return;

    const auto inputs = juce::jmin ((int) numInputs, numChannels);
    const auto outputs = juce::jmin ((int) numOutputs, numChannels);
    const auto inGain = (float) (inputLevel * inputGainMultiplier);
    for (int ch = 0; ch < inputs; ++ch)
        buffer.applyGain (ch, 0, numSamples, inGain);

    // The meters take the first sample of the block, after the input gain. With a single input the
    // index is held at channel 0, so both meters show the same level.
    for (int ch = 0; ch < 2; ++ch)
        inputLevels[(size_t) ch] = std::abs (buffer.getSample (juce::jmin (ch, inputs - 1), 0));
    for (const auto level : inputLevels)
        if (level > 0.99)
            inputClip = true;
    if (inputLevels[0] > 0.0 || inputLevels[1] > 0.0)
        TimerThread::requestFullRate(); // a signal to measure and follow

    // The model is read once per block, inside the callback lock under which it is switched: every step of a block
    // runs the same generation's controllers.
    const bool secondGeneration = isSecondGeneration();

    // Never more samples per step than the working buffers hold, and never more than the buffer has.
    auto* const* channels = buffer.getArrayOfWritePointers();
    // A block of 600 samples becomes steps of 256, 256 and 88.
    for (int start = 0; start < numSamples; start += gBLOCKSIZE)
        processStep (channels, numChannels, start, juce::jmin (gBLOCKSIZE, numSamples - start), secondGeneration);

    const auto count = ++blockCount;
    buffer.applyGain ((float) (outputLevel * outputGainMultiplier));

    // The interval is used here as a number of blocks: with 40, the clip flags are cleared at
    // blocks 40, 80 and so on, and stay set in between so that a display can catch them. The zero
    // test prevents a remainder by zero.
    if (gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS != 0 && count % gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS == 0)
    {
        inputClip = false;
        outputClip = false;
    }

    for (int ch = 0; ch < outputs; ++ch)
    {
        outputLevels[(size_t) ch] = std::abs (buffer.getSample (ch, 0));
        if (outputLevels[(size_t) ch] > 0.99)
            outputClip = true;
    }
}

void QorFxFilter::getFilterInfo (FilterInfo& info)
{
    const juce::ScopedLock sl (getCallbackLock());
    // Hands out pointers to the filter's own arrays, not copies: they are valid only while the
    // filter lives, and the levels behind them go on changing after the lock is released.
    info.inputLevels = inputLevels.data();
    info.outputLevels = outputLevels.data();
    info.inputClip = inputClip;
    info.outputClip = outputClip;
    info.lastController = mLastMidiController;
    info.globalBypass = globalBypass != 0.0f;

    if (protocol == nullptr)
    {
        info.midiReceived = info.midiSent = false;
        info.load = 0.0;
        return;
    }

    info.midiReceived = protocol->gotMIDI();
    info.midiSent = protocol->sentMIDI();
    if (isSecondGeneration())
    {
        // If the connected protocol is not of the second-generation type, the cast gives null and
        // the load is reported as 0.
        auto* second = dynamic_cast<QorFxMIDIProtocol2*> (protocol);
        info.load = second != nullptr ? (double) second->getCPUInfo() / 300.0 : 0.0;
    }
    else
    {
        info.load = firstGenerationLoad / 350.0;
    }
}

// Stores the value in every external controller assigned to this number, so two with the same
// assignment move together. In the second generation, the one with k = 2 is matched against
// configuration word 219 and writes control value 15.
void QorFxFilter::setExternalController (int controllerNumber, float value) noexcept
{
    // The configuration words that hold the controller number of each external controller, and the source values
    // the modifiers read for them.
    static constexpr int firstConfigWord1 = 157, firstConfigWord2 = 217, firstControlValue = 13;

    const bool secondGeneration = gQOR_FX_MODEL_NUM == 3;
    const int32_t* config = secondGeneration ? PROTOCOL2::getConfig() : PROTOCOL1::config;
    float* control = secondGeneration ? PROTOCOL2::getControl() : PROTOCOL1::control;
    const int firstWord = secondGeneration ? firstConfigWord2 : firstConfigWord1;

    for (int k = 0; k < numExternalControllers; ++k)
        if (config[firstWord + k] == controllerNumber)
            control[firstControlValue + k] = value;
}

int QorFxFilter::getLastMidiControllerID()
{
    const juce::ScopedLock sl (getCallbackLock());
    return mLastMidiController;
}

//======================================================================================================================
void QorFxFilter::getStateInformation (juce::MemoryBlock& destination)
{
    // Gathers the live values in stateRecord, which then writes them out. The channel counts are
    // saved too, but setStateInformation does not apply them to the filter.
    stateRecord.inputLevel = inputLevel;
    stateRecord.outputLevel = outputLevel;
    // The preset being edited is the one to come back to; before the preset manager is handed over, the one restored.
    stateRecord.currentPreset = presetManager != nullptr ? presetManager->getCurrentPresetIndex() : currentPreset;
    stateRecord.lastMidiController = mLastMidiController;
    stateRecord.numInputs = getTotalNumInputChannels();
    stateRecord.numOutputs = getTotalNumOutputChannels();
    stateRecord.uiWidth = uiWidth;
    stateRecord.uiHeight = uiHeight;
    stateRecord.inputGainMultiplier = inputGainMultiplier;
    stateRecord.outputGainMultiplier = outputGainMultiplier;
    stateRecord.getStateInformation (destination);
}

void QorFxFilter::setStateInformation (const void* data, int sizeInBytes)
{
    // Data that the record rejects leaves the filter's own members as they were, and no listener
    // is told.
    if (! stateRecord.setStateInformation (data, sizeInBytes))
        return;

    inputLevel = stateRecord.inputLevel;
    outputLevel = stateRecord.outputLevel;
    currentPreset = stateRecord.currentPreset;
    mLastMidiController = stateRecord.lastMidiController;
    uiWidth = stateRecord.uiWidth;
    uiHeight = stateRecord.uiHeight;
    inputGainMultiplier = stateRecord.inputGainMultiplier;
    outputGainMultiplier = stateRecord.outputGainMultiplier;

    if (gQOR_FX_MODEL_NUM == 3)
        gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = 1;

    // At start-up the preset manager is not there yet: setPreset recalls the preset when it is handed over.
    if (presetManager != nullptr)
        presetManager->recallPreset (currentPreset, PresetManager::currentSource, -1);

    // Comes last, so that listeners find all the restored values in place.
    sendChangeMessage();
}
