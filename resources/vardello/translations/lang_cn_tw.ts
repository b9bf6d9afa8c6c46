<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>LoginDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome To Use Vardello</source>
        <translation>歡迎使用 Vardello</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>帳號</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密碼</translation>
    </message>
    <message>
        <source>Automatic login</source>
        <translation>自動登入</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登入</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>離開</translation>
    </message>
    <message>
        <source>Account or password wrong!</source>
        <translation>帳號或密碼錯誤！</translation>
    </message>
    <message>
        <source>You have none authority</source>
        <translation>您沒有任何權限</translation>
    </message>
    <message>
        <source>Please input account!</source>
        <translation>請輸入帳號！</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System(&amp;S)</source>
        <translation>系統(&amp;S)</translation>
    </message>
    <message>
        <source>System Setting</source>
        <translation>系統設定</translation>
    </message>
    <message>
        <source>Email Setting</source>
        <translation>郵件設定</translation>
    </message>
    <message>
        <source>SMS Setting</source>
        <translation>簡訊設定</translation>
    </message>
    <message>
        <source>Export Setting</source>
        <translation>匯出設定</translation>
    </message>
    <message>
        <source>Import Setting</source>
        <translation>匯入設定</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>離開</translation>
    </message>
    <message>
        <source>Device(&amp;D)</source>
        <translation>設備(&amp;D)</translation>
    </message>
    <message>
        <source>Launch Device</source>
        <translation>開啟設備網頁</translation>
    </message>
    <message>
        <source>Search Device</source>
        <translation>搜尋設備</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>新增設備</translation>
    </message>
    <message>
        <source>Update Device</source>
        <translation>修改設備</translation>
    </message>
    <message>
        <source>Delete Device</source>
        <translation>刪除設備</translation>
    </message>
    <message>
        <source>Export Device</source>
        <translation>匯出設備</translation>
    </message>
    <message>
        <source>Import Device</source>
        <translation>匯入設備</translation>
    </message>
    <message>
        <source>Event(&amp;E)</source>
        <translation>事件(&amp;E)</translation>
    </message>
    <message>
        <source>Voice Confirm</source>
        <translation>聲音確認</translation>
    </message>
    <message>
        <source>Event Confirm</source>
        <translation>事件確認</translation>
    </message>
    <message>
        <source>User(&amp;U)</source>
        <translation>使用者(&amp;U)</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>修改密碼</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation>使用者管理</translation>
    </message>
    <message>
        <source>Log(&amp;L)</source>
        <translation>日誌(&amp;L)</translation>
    </message>
    <message>
        <source>SMS Log</source>
        <translation>簡訊日誌</translation>
    </message>
    <message>
        <source>Data Log</source>
        <translation>資料日誌</translation>
    </message>
    <message>
        <source>Event Log</source>
        <translation>事件日誌</translation>
    </message>
    <message>
        <source>View(&amp;V)</source>
        <translation>檢視(&amp;V)</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>圖示</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>表格</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>地圖</translation>
    </message>
    <message>
        <source>Parent Area</source>
        <translation>上層區域</translation>
    </message>
    <message>
        <source>About(&amp;A)</source>
        <translation>關於(&amp;A)</translation>
    </message>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>Hide Tree</source>
        <translation>隱藏樹</translation>
    </message>
    <message>
        <source>Show Tree</source>
        <translation>顯示樹</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隱藏</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>顯示</translation>
    </message>
    <message>
        <source>Area: %1 </source>
        <translation>區域：%1 </translation>
    </message>
    <message>
        <source>Devices Total: %1 </source>
        <translation>設備總數：%1 </translation>
    </message>
    <message>
        <source>Unnormal: %1 </source>
        <translation>異常：%1 </translation>
    </message>
    <message>
        <source>Selected: %1 </source>
        <translation>已選：%1 </translation>
    </message>
    <message>
        <source>User: %1 </source>
        <translation>使用者：%1 </translation>
    </message>
    <message>
        <source>Authority: %1 </source>
        <translation>權限：%1 </translation>
    </message>
    <message>
        <source>System Time: %1 </source>
        <translation>系統時間：%1 </translation>
    </message>
    <message>
        <source>Run Time: %1 </source>
        <translation>執行時間：%1 </translation>
    </message>
    <message>
        <source>Are you sure to quit?</source>
        <translation>確定要離開嗎？</translation>
    </message>
</context>
<context>
    <name>MyInputDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Battery Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Battery Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Low Capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Useup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ups Temperature Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Overload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Bypass Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bypass Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Shutdown UPS output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Shutdown UPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charger Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ups Output Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ups System Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fuse Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General Faults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostic Test Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ups Communication Interrupt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Power Pending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shutdown Pending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Immediate Shutdown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Testing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agent Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature1 Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature1 Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity1  Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity1  Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature2 Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature2 Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity2  Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity2  Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature3 Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature3 Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity3  Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity3  Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature4 Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature4 Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity4  Over Max-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humidity4  Down Min-value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module1 Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module2 Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module3 Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module4 Communication Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation>無</translation>
    </message>
    <message>
        <source>ReadOnly</source>
        <translation>唯讀</translation>
    </message>
    <message>
        <source>ReadWrite</source>
        <translation>讀寫</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>管理員</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>Program is running.</source>
        <translation>程式正在執行。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
</TS>
