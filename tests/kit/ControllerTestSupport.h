#pragma once

// Screens that write down every callback they get, and a fixture that starts each test
// from a freshly launched application with an empty window.

#include "kit/Application.h"
#include "kit/Segue.h"
#include "kit/View.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kit::testing {

using Journal = std::vector<std::string>;

class RecordingScreen : public ViewController {
public:
    RecordingScreen(std::string name, Journal& journal) : m_name(std::move(name)), m_journal(journal) { setTitle(m_name); }

    const std::string& name() const { return m_name; }
    std::vector<std::string> preparedIdentifiers;
    bool destinationLoadedWhenPrepared = true;

protected:
    void loadView() override
    {
        note("loadView");
        ViewController::loadView();
    }
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(Animated) override { note("viewWillAppear"); }
    void viewDidAppear(Animated) override { note("viewDidAppear"); }
    void viewWillDisappear(Animated) override { note("viewWillDisappear"); }
    void viewDidDisappear(Animated) override { note("viewDidDisappear"); }
    void prepare(Segue& segue, const std::any&) override
    {
        note("prepare " + segue.identifier());
        preparedIdentifiers.push_back(segue.identifier());
        destinationLoadedWhenPrepared = segue.destination() && segue.destination()->isViewLoaded();
    }

private:
    void note(const std::string& what) { m_journal.push_back(m_name + "." + what); }

    std::string m_name;
    Journal& m_journal;
};

// A container showing one child at a time, as a side-menu container does with its front.
class FrontContainer : public ViewController {
public:
    void setFront(std::shared_ptr<ViewController> front)
    {
        addChild(front);
        m_front = front.get();
        view().addSubview(front->viewPointer());
    }
    ViewController* shownChild() const override { return m_front; }

protected:
    std::vector<ViewController*> appearanceChildren() const override
    {
        if (m_front)
            return {m_front};
        return {};
    }

private:
    ViewController* m_front = nullptr;
};

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override { Application::shared().reset(); }
    void TearDown() override { Application::shared().reset(); }

    std::shared_ptr<RecordingScreen> screen(const std::string& name)
    {
        return std::make_shared<RecordingScreen>(name, journal);
    }
    // Shows `root` in the key window and forgets the callbacks that took.
    void show(const std::shared_ptr<ViewController>& root)
    {
        Application::shared().window().setRootViewController(root);
        Application::shared().window().makeKeyAndVisible();
        journal.clear();
    }

    Journal journal;
};

}
