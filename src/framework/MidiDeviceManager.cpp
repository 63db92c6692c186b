/*
 * Opens and closes MIDI ports by name, routes incoming messages to registered callbacks and keeps
 * an XML record of the ports in use. A port calls its Input, which passes the message to deliver,
 * and that calls the callbacks registered for this Input. portLock guards the lists of open ports,
 * callbackLock the registrations and the closed flags; they are taken one after the other, and
 * input ports are closed with neither held. Switching a port rewrites the record and sends a
 * change message; restoreState switches the listed ports to match a saved record.
 */
#include "MidiDeviceManager.h"

#include "framework/XmlAttributeReader.h"

MidiDeviceManager::Input::Input (MidiDeviceManager& ownerToUse, juce::String nameToUse, int deviceIdToUse)
  : owner (ownerToUse),
    name (std::move (nameToUse)),
    deviceId (deviceIdToUse)
{
}

void MidiDeviceManager::Input::reset (bool dropPartialMessage)
{
    // The port is null while openInput is still running and again after the input was closed.
    if (port != nullptr)
        port->reset (dropPartialMessage);
}

void MidiDeviceManager::Input::messageReceived (const juce::MidiMessage& message)
{
    owner.deliver (*this, message);
}

void MidiDeviceManager::Input::partialSysexReceived (const uint8_t* data, int numBytes, double timeStamp)
{
    owner.deliverPartial (*this, data, numBytes, timeStamp);
}

//======================================================================================================================
MidiDeviceManager::MidiDeviceManager (MidiPortBackend& backendToUse)
  : backend (backendToUse)
{
}

MidiDeviceManager::~MidiDeviceManager()
{
    std::vector<std::shared_ptr<Input>> inputs;
    std::vector<OpenOutput> outputs;
    {
        // The lists are emptied first, so lookups find nothing while the ports are being shut
        // down.
        const juce::ScopedLock sl (portLock);
        inputs.swap (openInputs);
        outputs.swap (openOutputs);
    }
    {
        // Taking this lock waits for a callback running on another thread. The inputs may still
        // deliver afterwards, but they find no registration.
        const juce::ScopedLock sl (callbackLock);
        registrations.clear();
    }
    for (auto& output : outputs)
    {
        output.output->clearAllPendingMessages();
        output.output->stopBackgroundThread();
    }
    for (auto& input : inputs)
        input->port.reset(); // stops delivery before the manager goes
}

void MidiDeviceManager::setMidiInputEnabled (const juce::String& name, bool enabled, int deviceId)
{
    // Nothing happens when the port is already in the wanted state, so a new deviceId for an open
    // port takes effect only after the port has been disabled.
    if (enabled == isMidiInputEnabled (name))
        return;

    if (enabled)
    {
        auto input = std::shared_ptr<Input> (new Input (*this, name, deviceId));
        // The Input has to exist first because the port is opened with it as the handler. When the
        // port does not open, the Input is discarded, yet the record is rewritten and the change
        // message still goes out.
        input->port = backend.openInput (name, *input);
        if (input->port != nullptr)
        {
            {
                const juce::ScopedLock sl (portLock);
                openInputs.push_back (input);
            }
            // Started only once the input is listed, so no message comes from an input that a
            // lookup by name cannot find.
            input->port->start();
        }
    }
    else
    {
        std::vector<std::shared_ptr<Input>> closing;
        {
            const juce::ScopedLock sl (portLock);
            // Backwards, so erasing entry i does not move the entries still to be visited.
            for (auto i = (int) openInputs.size(); --i >= 0;)
            {
                if (openInputs[(size_t) i]->name == name)
                {
                    // This reference keeps the Input alive after it leaves the list, until its
                    // port has been closed below.
                    closing.push_back (openInputs[(size_t) i]);
                    openInputs.erase (openInputs.begin() + i);
                }
            }
        }
        {
            // Registrations on a closed input are dropped, so none can reach it; their owners re-bind on the change
            // message below.
            const juce::ScopedLock sl (callbackLock);
            // addMidiInputCallback may have found this input before it left the list. It tests the
            // flag under the same lock, so its registration is either already there and erased
            // below, or refused.
            for (auto& input : closing)
                input->closed = true;
            for (auto& input : closing)
                registrations.erase (std::remove_if (registrations.begin(), registrations.end(),
                                                     [&] (const Registration& r) { return r.input == input.get(); }),
                                     registrations.end());
        }
        // With callbackLock held this could deadlock: closing may wait for a delivery in progress,
        // and that delivery waits for callbackLock in deliver.
        for (auto& input : closing)
            input->port.reset(); // outside every lock: the input's thread may be delivering right now
    }

    updateStateXml();
    sendChangeMessage();
}

void MidiDeviceManager::setMidiOutputEnabled (const juce::String& name, bool enabled, int deviceId)
{
    if (enabled == isMidiOutputEnabled (name))
        return;

    if (enabled)
    {
        if (auto port = backend.openOutput (name))
        {
            auto output = std::make_shared<PacedMidiOutput> (name, std::move (port));
            // Started before it is listed, so whoever gets it from getMidiOutput receives an
            // output that is already running.
            output->startBackgroundThread();
            const juce::ScopedLock sl (portLock);
            openOutputs.push_back ({ name, deviceId, std::move (output) });
        }
    }
    else
    {
        std::vector<OpenOutput> closing;
        {
            const juce::ScopedLock sl (portLock);
            for (auto i = (int) openOutputs.size(); --i >= 0;)
            {
                if (openOutputs[(size_t) i].name == name)
                {
                    closing.push_back (openOutputs[(size_t) i]);
                    openOutputs.erase (openOutputs.begin() + i);
                }
            }
        }
        for (auto& output : closing)
        {
            // Senders may still share this output, so it is emptied and stopped explicitly and not
            // left to its destructor.
            output.output->clearAllPendingMessages();
            output.output->stopBackgroundThread();
        } // the port itself closes when its last sender lets it go
    }

    updateStateXml();
    sendChangeMessage();
}

bool MidiDeviceManager::isMidiInputEnabled (const juce::String& name) const
{
    // -1 stands for a port that is not open, so no input may be opened with that id.
    return getMidiInputDeviceIDFromName (name) != -1;
}

bool MidiDeviceManager::isMidiOutputEnabled (const juce::String& name) const
{
    const juce::ScopedLock sl (portLock);
    for (const auto& output : openOutputs)
        if (output.name == name)
            return true;
    return false;
}

bool MidiDeviceManager::isMidiInputForDevice (const juce::String& name, int deviceId) const
{
    const juce::ScopedLock sl (portLock);
    for (const auto& input : openInputs)
        if (input->name == name && input->deviceId == deviceId)
            return true;
    return false;
}

bool MidiDeviceManager::isMidiOutputForDevice (const juce::String& name, int deviceId) const
{
    const juce::ScopedLock sl (portLock);
    for (const auto& output : openOutputs)
        if (output.name == name && output.deviceId == deviceId)
            return true;
    return false;
}

int MidiDeviceManager::getMidiInputDeviceIDFromName (const juce::String& name) const
{
    const juce::ScopedLock sl (portLock);
    for (const auto& input : openInputs)
        if (input->name == name)
            return input->deviceId;
    return -1;
}

int MidiDeviceManager::getMidiOutputDeviceIDFromName (const juce::String& name) const
{
    const juce::ScopedLock sl (portLock);
    for (const auto& output : openOutputs)
        if (output.name == name)
            return output.deviceId;
    return -1;
}

std::shared_ptr<PacedMidiOutput> MidiDeviceManager::getMidiOutput (const juce::String& name) const
{
    // The caller gets a share in the output, so the object stays valid when the port is disabled
    // meanwhile, although its background thread is then stopped.
    const juce::ScopedLock sl (portLock);
    for (const auto& output : openOutputs)
        if (output.name == name)
            return output.output;
    return {};
}

// Finds an open input only while a callback is registered on it; an input that is enabled but has
// no listener gives null.
std::shared_ptr<MidiDeviceManager::Input> MidiDeviceManager::getMidiInput (const juce::String& name) const
{
    std::shared_ptr<Input> found;
    {
        const juce::ScopedLock sl (portLock);
        for (const auto& input : openInputs)
            if (input->name == name)
                found = input;
    }
    if (found == nullptr)
        return {};

    const juce::ScopedLock sl (callbackLock);
    for (const auto& registration : registrations)
        if (registration.input == found.get())
            return found;
    return {};
}

juce::StringArray MidiDeviceManager::getOpenInputNames() const
{
    const juce::ScopedLock sl (portLock);
    juce::StringArray names;
    for (const auto& input : openInputs)
        names.add (input->name);
    return names;
}

juce::StringArray MidiDeviceManager::getOpenOutputNames() const
{
    const juce::ScopedLock sl (portLock);
    juce::StringArray names;
    for (const auto& output : openOutputs)
        names.add (output.name);
    return names;
}

void MidiDeviceManager::removeRegistrationsOf (Callback* callback)
{
    // Delivery holds the same lock. Once this returns to a thread other than the delivering one,
    // no call to the callback is running, and none follows until it is registered again.
    const juce::ScopedLock sl (callbackLock);
    registrations.erase (std::remove_if (registrations.begin(), registrations.end(),
                                         [&] (const Registration& r) { return r.callback == callback; }),
                         registrations.end());
}

void MidiDeviceManager::addMidiInputCallback (const juce::String& name, Callback* callback)
{
    // A callback listens to one input at a time: registering it for port B ends its registration
    // for port A. An empty name therefore just unregisters it, and so does the name of a port that
    // is not open.
    removeRegistrationsOf (callback);

    if (name.isEmpty() || callback == nullptr)
        return;

    std::shared_ptr<Input> found;
    {
        const juce::ScopedLock pl (portLock);
        for (const auto& input : openInputs)
            if (input->name == name && found == nullptr)
                found = input;
    }

    // The two locks are never held together, so a callback may look ports up while it is being delivered to.
    const juce::ScopedLock sl (callbackLock);
    if (found != nullptr && ! found->closed)
        registrations.push_back ({ callback, found.get() });
}

void MidiDeviceManager::removeMidiInputCallback (const juce::String&, Callback* callback)
{
    // The name is not needed, since a callback has at most one registration.
    removeRegistrationsOf (callback);
}

void MidiDeviceManager::deliver (Input& source, const juce::MidiMessage& message)
{
    // Active sensing is a keep-alive that a device may repeat several times a second; it is
    // dropped before the lock is taken.
    if (message.isActiveSense())
        return;

    // Held during the calls, so callbacks run on one thread at a time even when several inputs
    // deliver at once.
    const juce::ScopedLock sl (callbackLock);
    // Backwards, so a callback may remove itself during its call: when entry 2 of three goes,
    // entries 1 and 0 keep their places. The lock is re-entrant, so that removal does not block.
    for (auto i = (int) registrations.size(); --i >= 0;)
        if (registrations[(size_t) i].input == &source)
            registrations[(size_t) i].callback->handleIncomingMidiMessage (&source, message);
}

void MidiDeviceManager::deliverPartial (Input& source, const uint8_t* data, int numBytes, double timeStamp)
{
    // The same lock and order as in deliver, so a partial message never reaches a callback while
    // another thread is handing it a complete one.
    const juce::ScopedLock sl (callbackLock);
    for (auto i = (int) registrations.size(); --i >= 0;)
        if (registrations[(size_t) i].input == &source)
            registrations[(size_t) i].callback->handlePartialSysexMessage (&source, data, numBytes, timeStamp);
}

void MidiDeviceManager::updateStateXml()
{
    auto state = std::make_unique<juce::XmlElement> ("DEVICESETUP");
    // Only the root's attributes carry over, which preserves those that this class does not use;
    // the port elements are rebuilt below.
    if (lastState != nullptr)
        for (int i = 0; i < lastState->getNumAttributes(); ++i)
            state->setAttribute (lastState->getAttributeName (i), lastState->getAttributeValue (i));

    // Writes the open ports, then the saved ones that the backend does not list. With A, B and C
    // saved, A open, B listed but disabled and C unplugged, A and C are written: B is left out as
    // switched off, while C is kept for its return.
    const auto addPorts = [&state] (const char* tag, const juce::StringArray& openNames,
                                    const juce::Array<int>& openIds, const juce::StringArray& savedNames,
                                    const juce::Array<int>& savedIds, const juce::StringArray& listed)
    {
        for (int i = 0; i < openNames.size(); ++i)
        {
            auto* element = state->createNewChildElement (tag);
            element->setAttribute ("name", openNames[i]);
            element->setAttribute ("device", openIds[i]);
        }
        // A remembered port that is unplugged now keeps its place.
        for (int i = 0; i < savedNames.size(); ++i)
        {
            // Upper and lower case are not told apart here.
            if (listed.contains (savedNames[i], true))
                continue;
            auto* element = state->createNewChildElement (tag);
            element->setAttribute ("name", savedNames[i]);
            element->setAttribute ("device", savedIds[i]);
        }
    };

    juce::StringArray inputNames, outputNames;
    juce::Array<int> inputIds, outputIds;
    {
        // Names and ids are copied in one go so that they match by index; the backend is asked for
        // its ports only after the lock is released.
        const juce::ScopedLock sl (portLock);
        for (const auto& input : openInputs)
        {
            inputNames.add (input->name);
            inputIds.add (input->deviceId);
        }
        for (const auto& output : openOutputs)
        {
            outputNames.add (output.name);
            outputIds.add (output.deviceId);
        }
    }

    addPorts ("MIDIINPUT", inputNames, inputIds, savedMidiInputNames, savedMidiInputDeviceIds, backend.getInputNames());
    addPorts ("MIDIOUTPUT", outputNames, outputIds, savedMidiOutputNames, savedMidiOutputDeviceIds,
              backend.getOutputNames());
    lastState = std::move (state);
}

std::unique_ptr<juce::XmlElement> MidiDeviceManager::createStateXml() const
{
    // Null until a state has been restored or a port switched; after that the caller owns an
    // independent copy.
    if (lastState == nullptr)
        return {};
    return std::make_unique<juce::XmlElement> (*lastState);
}

void MidiDeviceManager::restoreState (const juce::XmlElement* savedState)
{
    // A missing element or one with another tag leaves the ports and the record untouched.
    if (savedState == nullptr || ! savedState->hasTagName ("DEVICESETUP"))
        return;

    // Set before any port is switched, because each switch calls updateStateXml, which takes the
    // root's attributes from here.
    lastState = std::make_unique<juce::XmlElement> (*savedState);

    const auto readPorts = [savedState] (const char* tag, juce::StringArray& names, juce::Array<int>& ids)
    {
        names.clear();
        ids.clear();
        for (auto* element : savedState->getChildWithTagNameIterator (tag))
        {
            // Each element adds one entry to both lists, so the index of a name is also the index
            // of its id.
            names.add (XmlAttributeReader::getString (*element, "name"));
            ids.add (XmlAttributeReader::getInt (*element, "device", 0));
        }
    };

    readPorts ("MIDIINPUT", savedMidiInputNames, savedMidiInputDeviceIds);
    readPorts ("MIDIOUTPUT", savedMidiOutputNames, savedMidiOutputDeviceIds);

    const auto inputs = backend.getInputNames();
    for (int i = inputs.size(); --i >= 0;)
    {
        // Listed ports are made to match the saved ones. With A saved under id 3 and both A and B
        // listed, a closed A is opened with 3 and an open B is closed. Saved ports that are not
        // listed are not opened; updateStateXml keeps them in the record.
        const auto index = savedMidiInputNames.indexOf (inputs[i]);
        setMidiInputEnabled (inputs[i], index >= 0, index >= 0 ? savedMidiInputDeviceIds[index] : 0);
    }

    const auto outputs = backend.getOutputNames();
    for (int i = outputs.size(); --i >= 0;)
    {
        const auto index = savedMidiOutputNames.indexOf (outputs[i]);
        setMidiOutputEnabled (outputs[i], index >= 0, index >= 0 ? savedMidiOutputDeviceIds[index] : 0);
    }

    // Needed when no port changed its state above, since then nothing has rebuilt the record from
    // the lists just read.
    updateStateXml();
}
