#pragma once

// Failure codes of the SNMP layer, the binding and the edit constraints that the code
// raises or tests by name. ErrorCatalog holds their texts; a code not named here is still
// a valid code of its table.
namespace ErrorCode {

enum Code : int
{
    Ok = 0,

    // Common ("(RiRiroda)")
    BadLogicOperand = -1,
    BadFormatSpecifier = -2,
    EmptyValue = -3,
    TextTooLong = -4,
    TextLengthNotExact = -5,
    HexTooLong = -6,
    HexLengthNotExact = -7,
    NumberOutOfRange = -8,
    TooManyListItems = -9,
    ListCountNotExact = -10,
    ListItemOutOfRange = -11,
    IndexOutOfRange = -12,

    // Agent error-status n is -100 - n
    AgentStatusBase = -100,
    NoSuchName = -102,

    // SNMPv3 message processing
    UnknownSecurityModel = -201,
    InvalidMessage = -204,
    MessageParseError = -207,

    // User-based security
    UsmError = -301,
    UnsupportedSecurityLevel = -303,
    UnknownSecurityName = -304,
    EncryptionError = -305,
    DecryptionError = -306,
    AuthenticationError = -307,
    AuthenticationFailure = -308,
    UsmParseError = -309,
    UnknownEngineId = -310,
    NotInTimeWindow = -311,
    UnsupportedAuthProtocol = -312,
    UnsupportedPrivProtocol = -313,

    // SNMP library
    OperationFailed = -401,
    ResourceUnavailable = -402,
    RequestTimedOut = -405,
    SessionClosed = -408,
    InvalidPdu = -411,
    InvalidTarget = -412,
    UnsupportedOnTarget = -416,
    InvalidAddress = -418,
    TransportInUse = -421,
    TransportFailed = -422,

    // This layer ("(DeRAVA++)")
    CannotCreateSession = -506,
    CannotLoadEngineBoots = -507,
    CannotSaveEngineBoots = -508,
    BadAgentAddress = -509,
    WalkOfScalarList = -510,
    BadSyntax = -511,
    NullInExpression = -512,
    BadSyntaxInExpression = -513,
    BadKeyCount = -514,
    BadListKind = -515,
    BadPieceSyntax = -517,
    BadPieceValue = -518,
    PieceOutOfRange = -519,
    NoOptionListForPiece = -520,
    BadControlType = -521,
    TooFewControls = -522,
    UnknownCode = -528,
    // A synchronous request whose window closed while it waited, or was sent after that:
    // nobody waits for its outcome, and no handler reports it as a fault of the device.
    Cancelled = -529,
};

} // namespace ErrorCode
