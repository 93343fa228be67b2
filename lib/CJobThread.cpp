#include "CJobThread.h"

CJobThread::CJobThread(Body body, Cancel cancel, void* owner)
    : m_body(body)
    , m_cancel(cancel)
    , m_owner(owner)
{
}

CJobThread::~CJobThread()
{
    m_stop = true;
    if (m_cancel)
        m_cancel(m_owner);
    Join();
}

bool CJobThread::Start(HWND window)
{
    if (IsRunning())
        return false;
    Join(); // a thread that ended after a deferred stop
    m_window = window;
    m_stop = false;
    m_thread = CreateThread(nullptr, 0, m_body, m_owner, 0, nullptr);
    return m_thread != nullptr;
}

bool CJobThread::IsRunning() const
{
    DWORD code = 0;
    return m_thread && GetExitCodeThread(m_thread, &code) && code == STILL_ACTIVE;
}

void CJobThread::Stop()
{
    m_stop = true;
    if (m_cancel)
        m_cancel(m_owner);
    // Inside the handler of the notification the job waits on, a join would wait for
    // ever: the job goes on (and ends) once the handler returns.
    if (m_notifying && InSendMessage())
        return;
    Join();
}

void CJobThread::Join()
{
    if (!m_thread)
        return;
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
}

LRESULT CJobThread::Notify(UINT message, WPARAM wParam)
{
    if (!m_window)
        return 0;
    m_notifying = true;
    const LRESULT result = SendMessageW(m_window, message, wParam, 0);
    m_notifying = false;
    return result;
}
