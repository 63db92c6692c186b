#include "QorFxComponent.h"

#include "StandaloneFilterWindow.h"

QorFxComponent::QorFxComponent()
{
    setName ("QorFxComponent");
    setOpaque (true);
    setSize (designWidth, designHeight);
}

QorFxComponent::~QorFxComponent() = default;

void QorFxComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
