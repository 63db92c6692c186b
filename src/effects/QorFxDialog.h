#pragma once

// The base of the editor's dialogs that work on the central state object: a widget placed inside such a dialog (and
// so not below the editor) reaches the filter through it.

#include <juce_gui_basics/juce_gui_basics.h>

class QorFxFilter;

class QorFxDialog : public virtual juce::Component
{
public:
    ~QorFxDialog() override = default;

    /** The filter the dialog was opened for; not owned. */
    virtual QorFxFilter* getFilter() = 0;
};
