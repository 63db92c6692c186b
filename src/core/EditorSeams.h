#pragma once

// The hooks through which the unit models, the protocols, the profiles, the configuration and the asset layer reach
// the rest of the running editor. The editor's initialisation installs them; each reaches its target through the
// singletons at the moment of the call, so none outlives what it calls. Message thread.

class QorFxFilter;

namespace EditorSeams
{
/** The hooks that need no central state object: the unit models' host hooks, the profiles' cabinet names, the
    preset source that a model change re-selects, the grid's protocol and the model-switch offer. */
void installProcessWide();

/** Every file dialog of the editor becomes its own chooser. Installed before the first start's workspace window,
    whose "Browse..." asks for a folder before anything else is set up. */
void installFileDialog();

/** Takes back what the start-up handed the managers of the central state object (the configuration's model lock,
    the preset manager's filter), before it goes. */
void releaseFilter (QorFxFilter& filter);
} // namespace EditorSeams
