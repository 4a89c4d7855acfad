<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>kt9100ctl</name>
    <message>
        <source>a module address is 1 to 249</source>
        <translation>模块地址为 1 到 249</translation>
    </message>
    <message>
        <source>a module address is 1 to 249, or 250 for any module</source>
        <translation>模块地址为 1 到 249，或 250 表示任一模块</translation>
    </message>
    <message>
        <source>%1 %2 is not a whole number</source>
        <translation>%1 %2 不是整数</translation>
    </message>
    <message>
        <source>%1 %2 is out of range: %3</source>
        <translation>%1 %2 超出范围：%3</translation>
    </message>
    <message>
        <source>%1 %2 is out of range %3 to %4</source>
        <translation>%1 %2 超出范围 %3 到 %4</translation>
    </message>
    <message>
        <source>%1 %2 is not one of %3</source>
        <translation>%1 %2 不是 %3 之一</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation>%1 为空</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>选项 %1 需要一个值</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>未知选项 %1</translation>
    </message>
    <message>
        <source>option %1 is ambiguous (%2)</source>
        <translation>选项 %1 不明确（%2）</translation>
    </message>
    <message>
        <source>option --version takes no value</source>
        <translation>选项 --version 不带值</translation>
    </message>
    <message>
        <source>option %1 takes no value</source>
        <translation>选项 %1 不带值</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>未给出命令</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation>未知命令 %1</translation>
    </message>
    <message>
        <source>%1 needs one of: %2</source>
        <translation>%1 需要以下之一：%2</translation>
    </message>
    <message>
        <source>%1: %2 is no option of %1</source>
        <translation>%1：%2 不是 %1 的选项</translation>
    </message>
    <message>
        <source>%1: missing %2</source>
        <translation>%1：缺少 %2</translation>
    </message>
    <message>
        <source>%1: unexpected argument %2</source>
        <translation>%1：多余的参数 %2</translation>
    </message>
    <message>
        <source>%1: missing %2 %3</source>
        <translation>%1：缺少 %2 %3</translation>
    </message>
    <message>
        <source>%1 (%2): %3; give %4</source>
        <translation>%1（%2）：%3；请给出 %4</translation>
    </message>
    <message>
        <source>%1 (%2): %3 %4 is out of range %5 to %6; give %7</source>
        <translation>%1（%2）：%3 %4 超出范围 %5 到 %6；请给出 %7</translation>
    </message>
    <message>
        <source>comm.set (%1): field %2 (server) &quot;%3&quot; is no server address (%4); give --port</source>
        <translation>comm.set（%1）：第%2项（服务器）“%3”不是服务器地址（%4）；请给出 --port</translation>
    </message>
    <message>
        <source>--all-modules: %1 modules from address %2 on reach past address %3; give a smaller --modules or --address</source>
        <translation>--all-modules：从地址 %2 起的 %1 个模块超出地址 %3；请给出更小的 --modules 或 --address</translation>
    </message>
    <message>
        <source>--modules goes with --all-modules</source>
        <translation>--modules 须与 --all-modules 一起使用</translation>
    </message>
    <message>
        <source>address read of %1</source>
        <translation>读取%1的地址</translation>
    </message>
    <message>
        <source>address change of %1</source>
        <translation>修改%1的地址</translation>
    </message>
    <message>
        <source>%1 answered the change with address %2, not %3</source>
        <translation>%1 对修改的应答为地址 %2，而不是 %3</translation>
    </message>
    <message>
        <source>the change was sent, not read back</source>
        <translation>修改已发送，未读回</translation>
    </message>
    <message>
        <source>%1 took the change, but at address %2 on %3: %4</source>
        <translation>%1 已接受修改，但在 %3 上的地址 %2：%4</translation>
    </message>
    <message>
        <source>baud code change of %1</source>
        <translation>修改%1的波特率代码</translation>
    </message>
    <message>
        <source>the code was sent, not read back</source>
        <translation>代码已发送，未读回</translation>
    </message>
    <message>
        <source>asking %1 at %2 bps</source>
        <translation>以 %2 bps 询问%1</translation>
    </message>
    <message>
        <source>%1 took baud code %2, but answers at %3 bps, not at %4 bps</source>
        <translation>%1 已接受波特率代码 %2，但在 %3 bps 而不是 %4 bps 下应答</translation>
    </message>
    <message>
        <source>%1 bps</source>
        <translation>%1 bps</translation>
    </message>
    <message>
        <source>%1 bps nor at %2 bps</source>
        <translation>%1 bps 及 %2 bps 下均</translation>
    </message>
    <message>
        <source>%1 took baud code %2, but %3 on %4</source>
        <translation>%1 已接受波特率代码 %2，但在 %4 上以 %3 无应答</translation>
    </message>
    <message>
        <source>not asked at %1 bps</source>
        <translation>未以 %1 bps 询问</translation>
    </message>
    <message>
        <source>probe %1 of %2: address %3 at %4 bps, about %5 s left</source>
        <translation>探测 %1/%2：地址 %3，%4 bps，约剩 %5 秒</translation>
    </message>
    <message>
        <source>found %1 at %2 bps</source>
        <translation>在 %2 bps 下找到%1</translation>
    </message>
    <message>
        <source>%1 is not open</source>
        <translation>%1 未打开</translation>
    </message>
    <message>
        <source>%1 closed after %2 of %3 probes</source>
        <translation>%1 在 %3 次探测中的第 %2 次后关闭</translation>
    </message>
    <message>
        <source>%1 of %2 probes done, %3 found</source>
        <translation>已完成 %2 次探测中的 %1 次，找到 %3 个</translation>
    </message>
    <message>
        <source>no module answered on %1 at addresses %2 to %3, %4 bps</source>
        <translation>%1 上地址 %2 到 %3、%4 bps 下没有模块应答</translation>
    </message>
    <message>
        <source>%1 bps has no baud code; give --current</source>
        <translation>%1 bps 没有波特率代码；请给出 --current</translation>
    </message>
    <message>
        <source>--from %1 is above --to %2</source>
        <translation>--from %1 大于 --to %2</translation>
    </message>
    <message>
        <source>the module (address 250)</source>
        <translation>模块（地址 250）</translation>
    </message>
    <message>
        <source>module %1</source>
        <translation>模块 %1</translation>
    </message>
    <message>
        <source>no port %1: %2</source>
        <translation>没有串口 %1：%2</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <source>a regular file</source>
        <translation>普通文件</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>a FIFO</source>
        <translation>FIFO（命名管道）</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>套接字</translation>
    </message>
    <message>
        <source>a block device</source>
        <translation>块设备</translation>
    </message>
    <message>
        <source>no device</source>
        <translation>非设备</translation>
    </message>
    <message>
        <source>a device that is no terminal</source>
        <translation>非终端的设备</translation>
    </message>
    <message>
        <source>no port %1: it is %2, not a serial device</source>
        <translation>没有串口 %1：它是%2，不是串口设备</translation>
    </message>
    <message>
        <source>no port %1: the device does not exist</source>
        <translation>没有串口 %1：设备不存在</translation>
    </message>
    <message>
        <source>channel %1 of %2</source>
        <translation>%2的通道 %1</translation>
    </message>
    <message>
        <source>%1 of %2 channels read, %3 readings</source>
        <translation>已读 %2 个通道中的 %1 个，%3 个读数</translation>
    </message>
    <message>
        <source>searching channels %1 to %2 of %3: at most %4 s left</source>
        <translation>正在搜索%3的通道 %1 到 %2：最多剩 %4 秒</translation>
    </message>
    <message>
        <source>channels %1 to %2 of %3</source>
        <translation>%3的通道 %1 到 %2</translation>
    </message>
    <message>
        <source>search of %1</source>
        <translation>搜索%1</translation>
    </message>
    <message>
        <source>serial numbers of %1</source>
        <translation>%1的序列号</translation>
    </message>
    <message>
        <source>cannot save %1: %2</source>
        <translation>无法保存 %1：%2</translation>
    </message>
    <message>
        <source>writing entry %1 of %2 to position %1 of %3</source>
        <translation>正在将第 %1 项（共 %2 项）写入%3的位置 %1</translation>
    </message>
    <message>
        <source>entry %1 (position %1 of %2)</source>
        <translation>第 %1 项（%2的位置 %1）</translation>
    </message>
    <message>
        <source>%1 on %2: %3</source>
        <translation>%1（%2）：%3</translation>
    </message>
    <message>
        <source>%1: the module holds &quot;%2&quot;, not &quot;%3&quot;</source>
        <translation>%1：模块存有“%2”，而不是“%3”</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; stored, but it is no serial number a sensor has</source>
        <translation>%1：已存入“%2”，但它不是传感器的序列号</translation>
    </message>
    <message>
        <source>%1 of %2 entries sent, %3 verified</source>
        <translation>已发送 %2 项中的 %1 项，%3 项已核实</translation>
    </message>
    <message>
        <source>position %1 of %2</source>
        <translation>%2的位置 %1</translation>
    </message>
    <message>
        <source>read-in at %1</source>
        <translation>在%1读入</translation>
    </message>
    <message>
        <source>no sensor identified at %1: the module sent &quot;%2&quot;</source>
        <translation>%1未识别到传感器：模块发来“%2”</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 holds no serial numbers (its count is %2)</source>
        <translation>%1 没有序列号（其数量为 %2）</translation>
    </message>
    <message>
        <source>%1: %2 %3</source>
        <translation>%1：%2 %3</translation>
    </message>
    <message>
        <source>%1: entry %2 &quot;%3&quot;</source>
        <translation>%1：第 %2 项“%3”</translation>
    </message>
    <message>
        <source>%1 has fewer than eight bytes</source>
        <translation>%1 不足八个字节</translation>
    </message>
    <message>
        <source>%1: byte %2 &quot;%3&quot; is no hexadecimal byte</source>
        <translation>%1：第 %2 个字节“%3”不是十六进制字节</translation>
    </message>
    <message>
        <source>channels %1 to %2: a module has channels 1 to 10</source>
        <translation>通道 %1 到 %2：模块的通道为 1 到 10</translation>
    </message>
    <message>
        <source>nothing written: the port is closed</source>
        <translation>未写入：串口已关闭</translation>
    </message>
    <message>
        <source>, only%1</source>
        <translation>，只有%1</translation>
    </message>
    <message>
        <source>the server closed the connection %1 ms after the request</source>
        <translation>串口服务器在请求后 %1 毫秒关闭了连接</translation>
    </message>
    <message>
        <source>the line hung up %1 ms after the request</source>
        <translation>线路在请求后 %1 毫秒挂断</translation>
    </message>
    <message>
        <source>a reply came from station %1, not %2</source>
        <translation>应答来自站号 %1，而不是 %2</translation>
    </message>
    <message>
        <source>a reply came that answers another request</source>
        <translation>收到的应答属于另一个请求</translation>
    </message>
    <message>
        <source>%1:%2; no reply of its own in %3 ms</source>
        <translation>%1：%2；%3 毫秒内没有本请求的应答</translation>
    </message>
    <message>
        <source>no answer in %1 ms</source>
        <translation>%1 毫秒内无应答</translation>
    </message>
    <message>
        <source>no whole reply in %1 ms%2</source>
        <translation>%1 毫秒内没有完整应答%2</translation>
    </message>
    <message>
        <source>exception %1 (%2)</source>
        <translation>异常 %1（%2）</translation>
    </message>
    <message>
        <source>CRC error in the reply%1</source>
        <translation>应答 CRC 错误%1</translation>
    </message>
    <message>
        <source>no reply to this request:%1</source>
        <translation>不是本请求的应答：%1</translation>
    </message>
    <message>
        <source>cannot write the output to stdout: %1</source>
        <translation>无法将输出写入标准输出：%1</translation>
    </message>
    <message>
        <source>%1 (see &apos;%2&apos;)</source>
        <translation>%1（参见“%2”）</translation>
    </message>
    <message>
        <source>1 pass done, %1 readings</source>
        <translation>已完成 1 遍，%1 个读数</translation>
    </message>
    <message>
        <source>%1 passes done, %2 readings</source>
        <translation>已完成 %1 遍，%2 个读数</translation>
    </message>
    <message>
        <source>no port %1: the window offers COM1 to COM%2</source>
        <translation>没有串口 %1：窗口提供 COM1 到 COM%2</translation>
    </message>
    <message>
        <source>--echo or --no-echo</source>
        <translation>--echo 或 --no-echo</translation>
    </message>
    <message>
        <source>--log-interval needs --log</source>
        <translation>--log-interval 须与 --log 一起使用</translation>
    </message>
    <message>
        <source>option --config needs a value</source>
        <translation>选项 --config 需要一个值</translation>
    </message>
    <message>
        <source>--config given twice</source>
        <translation>--config 给了两次</translation>
    </message>
    <message>
        <source>--config &apos;%1&apos;</source>
        <translation>--config“%1”</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1, line %2</source>
        <translation>%1 第 %2 行</translation>
    </message>
    <message>
        <source>%1: not NAME = VALUE</source>
        <translation>%1：不是 NAME = VALUE</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is no option of kt9100ctl</source>
        <translation>%1：“%2”不是 kt9100ctl 的选项</translation>
    </message>
    <message>
        <source>%1: %2 has no value</source>
        <translation>%1：%2 没有值</translation>
    </message>
    <message>
        <source>%1: %2 is a flag: yes or no, not &apos;%3&apos;</source>
        <translation>%1：%2 是开关：yes 或 no，而不是“%3”</translation>
    </message>
    <message>
        <source>%1 messages not published: the run ended before the MQTT broker took them</source>
        <translation>%1 条消息未发布：运行在 MQTT 服务器接收之前结束</translation>
    </message>
    <message>
        <source>the MQTT broker at %1 answers again: %2 %3 waiting go out now</source>
        <translation>%1 的 MQTT 服务器重新应答：等待中的 %2 %3 现在发出</translation>
    </message>
    <message>
        <source>keeping up to %1 messages until it answers</source>
        <translation>在其应答之前最多保留 %1 条消息</translation>
    </message>
    <message>
        <source>lost the MQTT broker at %1 (%2); %3</source>
        <translation>与 %1 的 MQTT 服务器失去连接（%2）；%3</translation>
    </message>
    <message>
        <source>cannot reach the MQTT broker at %1 (%2); reading the bus all the same, %3</source>
        <translation>无法连接 %1 的 MQTT 服务器（%2）；照常读取总线，%3</translation>
    </message>
    <message>
        <source>the MQTT broker at %1 refused the login: %2</source>
        <translation>%1 的 MQTT 服务器拒绝登录：%2</translation>
    </message>
    <message>
        <source>the MQTT queue is full (%1 messages): the oldest readings make way for new ones (--mqtt-queue)</source>
        <translation>MQTT 队列已满（%1 条消息）：最早的读数让位于新读数（--mqtt-queue）</translation>
    </message>
    <message>
        <source>%1 messages not published: the MQTT broker at %2 did not take them (%3)</source>
        <translation>%1 条消息未发布：%2 的 MQTT 服务器未接收（%3）</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>%1 messages dropped while the MQTT queue was full</source>
        <translation>MQTT 队列满时丢弃了 %1 条消息</translation>
    </message>
    <message>
        <source>--%1 needs --mqtt URL</source>
        <translation>--%1 须与 --mqtt URL 一起使用</translation>
    </message>
    <message>
        <source>--mqtt: this kt9100ctl was built without MQTT</source>
        <translation>--mqtt：此 kt9100ctl 构建时未含 MQTT</translation>
    </message>
    <message>
        <source>--mqtt &apos;%1&apos; %2</source>
        <translation>--mqtt“%1”%2</translation>
    </message>
    <message>
        <source>--mqtt-password-file %1: %2</source>
        <translation>--mqtt-password-file %1：%2</translation>
    </message>
    <message>
        <source>--mqtt-password-file %1: its first line is empty</source>
        <translation>--mqtt-password-file %1：其第一行为空</translation>
    </message>
    <message>
        <source>--mqtt &apos;%1&apos; names no user for the password (mqtt://USER@HOST/PREFIX)</source>
        <translation>--mqtt“%1”没有给出密码所属的用户（mqtt://USER@HOST/PREFIX）</translation>
    </message>
    <message>
        <source>--mqtt-ca needs an mqtts:// URL, not &apos;%1&apos;</source>
        <translation>--mqtt-ca 需要 mqtts:// URL，而不是“%1”</translation>
    </message>
    <message>
        <source>--mqtt-ca %1: %2</source>
        <translation>--mqtt-ca %1：%2</translation>
    </message>
    <message>
        <source>--mqtt-ca %1 holds no PEM certificate</source>
        <translation>--mqtt-ca %1 不含 PEM 证书</translation>
    </message>
    <message>
        <source>%1 is gone: %2</source>
        <translation>%1 已断开：%2</translation>
    </message>
    <message>
        <source>; it begins with the request itself: RS-485 echo? (--echo)</source>
        <translation>；它以请求本身开头：RS-485 回显？（--echo）</translation>
    </message>
    <message>
        <source>again, ending now</source>
        <translation>再次中断，立即结束</translation>
    </message>
    <message>
        <source>interrupted: %1</source>
        <translation>已中断：%1</translation>
    </message>
    <message>
        <source>entry %1 (should be %2)</source>
        <translation>第 %1 项（应为 %2）</translation>
    </message>
    <message>
        <source>wrong check byte (not the CRC-8 of the first seven bytes): %1</source>
        <translation>校验字节错误（不是前七个字节的 CRC-8）：%1</translation>
    </message>
    <message>
        <source>the same serial number: entries %1</source>
        <translation>序列号相同：第 %1 项</translation>
    </message>
    <message>
        <source>%1; nothing written (--force writes them all the same)</source>
        <translation>%1；未写入（--force 照样全部写入）</translation>
    </message>
    <message>
        <source>a reply came after its time-out and was not used; a longer --timeout may help</source>
        <translation>一个应答在超时之后到达，未被采用；更长的 --timeout 或许有用</translation>
    </message>
    <message>
        <source>a reply came %1 ms after its request, after the time-out, and was not used; a longer --timeout may help</source>
        <translation>一个应答在请求后 %1 毫秒、超时之后到达，未被采用；更长的 --timeout 或许有用</translation>
    </message>
    <message>
        <source>the line hands the request back (RS-485 echo): taken for no reply; give --echo</source>
        <translation>线路把请求送回（RS-485 回显）：不当作应答；请给出 --echo</translation>
    </message>
    <message>
        <source>the line does not seem to echo: the reply was judged as it came; try --no-echo</source>
        <translation>线路似乎没有回显：应答按收到的样子判断；请试试 --no-echo</translation>
    </message>
    <message>
        <source>%1 gave no byte to channel %2: passed over for the rest of this pass</source>
        <translation>%1对通道 %2 没有任何应答：本轮不再询问它</translation>
    </message>
    <message>
        <source>the port closed</source>
        <translation>端口已关闭</translation>
    </message>
    <message>
        <source>%1 is gone: %2; waiting for it to come back</source>
        <translation>%1 已断开：%2；等待它恢复</translation>
    </message>
    <message>
        <source>%1 is back: watching again</source>
        <translation>%1 已恢复：继续巡检</translation>
    </message>
    <message>
        <source>%1 did not come back</source>
        <translation>%1 未恢复</translation>
    </message>
</context>
</TS>
